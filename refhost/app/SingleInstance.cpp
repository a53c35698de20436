// SPDX-License-Identifier: MIT
#include "refhost/app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace refhost {

namespace {

// Long enough for a hand-over that waits on the first host's event loop, short enough that
// a host which hangs does not keep the new start waiting long.
constexpr int kHandOverMilliseconds = 5000;

} // namespace

SingleInstance::~SingleInstance() {
    if (!name.isEmpty())
        bus.unregisterService(name);
    if (served)
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

QString SingleInstance::NameFor(const QString& dataDirectory) {
    const QFileInfo info(dataDirectory);
    QString folder = info.canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absoluteFilePath());
    // A bus name's elements are letters, digits and underscores, and start with no digit.
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("org.refhost.Instance.h") + QString::fromLatin1(hash);
}

SingleInstance::Outcome SingleInstance::Claim(const QDBusConnection& connection, const QString& dataDirectory,
                                              const QStringList& items, const QString& workingDirectory) {
    if (!connection.isConnected() || !name.isEmpty())
        return Outcome::Alone;
    bus = connection;
    const QString wanted = NameFor(dataDirectory);
    // The object is there before the name: a start that finds the name can call at once.
    served = bus.registerVirtualObject(QString::fromLatin1(kObjectPath), this);
    if (served && bus.registerService(wanted)) {
        name = wanted;
        return Outcome::First;
    }
    if (served) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        served = false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(wanted, QString::fromLatin1(kObjectPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Open"));
    call << items << workingDirectory;
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, kHandOverMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Outcome::HandedOver;
    std::fprintf(stderr, "refhost: the host already open on this library did not answer (%s); starting another\n",
                 qPrintable(reply.errorMessage()));
    return Outcome::Alone;
}

void SingleInstance::SetReceiver(std::function<void(const QStringList&, const QString&)> receiver) {
    receive = std::move(receiver);
    if (!receive)
        return;
    const auto early = std::move(waiting);
    waiting.clear();
    for (const auto& [items, directory] : early)
        receive(items, directory);
}

QString SingleInstance::introspect(const QString& path) const {
    if (path != QLatin1String(kObjectPath))
        return {};
    return QStringLiteral(R"(<interface name="org.refhost.Instance">
  <method name="Open"><arg name="items" type="as" direction="in"/><arg name="directory" type="s" direction="in"/></method>
</interface>
)");
}

bool SingleInstance::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != QLatin1String(kObjectPath) ||
        message.interface() != QLatin1String(kInterface) || message.member() != QLatin1String("Open"))
        return false;
    const QVariantList args = message.arguments();
    if (args.size() != 2 || !args[0].canConvert<QStringList>() || args[1].metaType().id() != QMetaType::QString) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Open takes (as, s)")));
        return true;
    }
    const QStringList items = args[0].toStringList();
    const QString directory = args[1].toString();
    // The reply first: the new start is waiting to end.
    connection.send(message.createReply());
    if (receive)
        receive(items, directory);
    else
        waiting.emplace_back(items, directory);
    return true;
}

} // namespace refhost
