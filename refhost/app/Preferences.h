// SPDX-License-Identifier: MIT
// The host's numbered preferences, kept in an INI file of the configuration directory. Values are
// stored as Unicode and handed out in the process code page. Beside them the host keeps
// settings of its own under names (where the bar floats, how tall it is docked), which no
// module sees.
//
// A write is taken at once and reaches the file after the gesture: changes close together
// are written once, at the latest kPreferencesDelayMilliseconds after the first, at Flush,
// or when the preferences go, so a crash loses at most the last second's changes.
#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

#include "host/HostServices.h"
#include "refhost/DeferredWrite.h"
#include "refhost/HostObject.h"


namespace refhost {

// Preference 70: the folder the presets bar showed last.
constexpr int32_t kPreferenceLastFolder = 70;

constexpr int kPreferencesDelayMilliseconds = 500;

class Preferences final : public IPreferences {
    Q_DECLARE_TR_FUNCTIONS(Preferences)

public:
    explicit Preferences(const QString& file);
    // The file of the preferences in the configuration directory. Earlier versions kept it
    // in the data directory, beside the library: found there, and not yet in the
    // configuration directory, it is moved over once, values and all. When it cannot be
    // moved it is used where it is, so nothing is lost.
    static QString SettleFile(const QString& configDirectory, const QString& dataDirectory);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    // KQ_E_FAIL, with an empty text, for a preference that was never written.
    HRESULT32 ReadString(int32_t id, char* buffer, int32_t size, int32_t flags) override;
    HRESULT32 WriteString(int32_t id, const char* text, int32_t flags) override;

    QString Value(int32_t id) const;
    void SetValue(int32_t id, const QString& value);

    // The host's own settings, by name; an invalid value for one never written.
    QVariant HostValue(const QString& name) const;
    void SetHostValue(const QString& name, const QVariant& value);

    // Writes what is not on disk yet. A file that cannot be written is told to the problem
    // handler once, and again only after a write worked. False when it failed.
    bool Flush();
    bool HasUnsavedChanges() const { return !unsaved.isEmpty(); }
    void SetProblemHandler(std::function<void(const QString& message)> handler) {
        problemHandler = std::move(handler);
    }

private:
    mutable QSettings settings;
    void Take(const QString& key, const QVariant& value);

    QHash<QString, QVariant> unsaved;  // by the settings' key: taken, not yet handed to the file
    DeferredWrite pendingWrite{kPreferencesDelayMilliseconds, [this] { Flush(); }};
    std::function<void(const QString&)> problemHandler;
    bool problemShown = false;
};

} // namespace refhost
