// SPDX-License-Identifier: MIT
// One host per user and library. The first start takes a private name on the session bus
// made from its data folder; a later start over the same folder finds the name taken, hands
// its command line (the files and addresses to open, and the folder they are relative to)
// to the holder and ends. Without a session bus, or when the holder does not answer, each
// start runs on its own.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace refhost {

class SingleInstance final : public QDBusVirtualObject {
public:
    static constexpr const char* kObjectPath = "/org/refhost/Instance";
    static constexpr const char* kInterface = "org.refhost.Instance";

    enum class Outcome {
        First,       // this start holds the name: it runs, and later starts hand over to it
        HandedOver,  // another host took the arguments: this start ends
        Alone,       // no bus, or no answer: this start runs without the name
    };

    SingleInstance() = default;
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The name for the library in `dataDirectory`: the same for every spelling of the folder.
    static QString NameFor(const QString& dataDirectory);

    Outcome Claim(const QDBusConnection& connection, const QString& dataDirectory, const QStringList& items,
                  const QString& workingDirectory);
    // Where handed arguments go; those that came before it are given to it at once.
    void SetReceiver(std::function<void(const QStringList& items, const QString& workingDirectory)> receiver);
    const QString& Name() const { return name; }

    // QDBusVirtualObject
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus{QString()};
    QString name;
    bool served = false;
    std::function<void(const QStringList&, const QString&)> receive;
    std::vector<std::pair<QStringList, QString>> waiting;
};

} // namespace refhost
