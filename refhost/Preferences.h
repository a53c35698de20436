// The host's numbered preferences, kept in an INI file of the data directory. Values are
// stored as Unicode and handed out in the process code page.
#pragma once

#include <QSettings>
#include <QString>

#include "host/HostServices.h"
#include "refhost/HostObject.h"

namespace refhost {

// Preference 70: the folder the presets bar showed last.
constexpr int32_t kPreferenceLastFolder = 70;

class Preferences final : public IPreferences {
public:
    explicit Preferences(const QString& file);

    REFHOST_COUNTED
    HRESULT32 QueryInterface(const KQIID& id, void** out) override;
    // KQ_E_FAIL, with an empty text, for a preference that was never written.
    HRESULT32 ReadString(int32_t id, char* buffer, int32_t size, int32_t flags) override;
    HRESULT32 WriteString(int32_t id, const char* text, int32_t flags) override;

    QString Value(int32_t id) const;
    void SetValue(int32_t id, const QString& value);

private:
    mutable QSettings settings;
};

} // namespace refhost
