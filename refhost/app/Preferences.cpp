// SPDX-License-Identifier: MIT
#include "refhost/app/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "platform/kernel/kqkernel.h"
#include "refhost/HostText.h"

namespace refhost {

namespace {

QString KeyOf(int32_t id) { return QStringLiteral("preferences/%1").arg(id); }
QString HostKeyOf(const QString& name) { return QStringLiteral("host/") + name; }

// Cut to the buffer without splitting a double-byte character of the code page.
void CopyCut(const QByteArray& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return;
    int32_t n = 0;
    const int32_t limit = size - 1;
    while (n < text.size()) {
        const int32_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        if (n + step > limit)
            break;
        n += step;
    }
    std::memcpy(buffer, text.constData(), static_cast<size_t>(n));
    buffer[n] = 0;
}

} // namespace

QString Preferences::SettleFile(const QString& configDirectory, const QString& dataDirectory) {
    const QString name = QStringLiteral("preferences.ini");
    const QString wanted = QDir(configDirectory).filePath(name);
    const QString old = QDir(dataDirectory).filePath(name);
    if (QDir(configDirectory).absolutePath() == QDir(dataDirectory).absolutePath() ||
        QFileInfo::exists(wanted) || !QFileInfo::exists(old))
        return wanted;
    // The two folders may lie on different file systems, where a rename cannot go.
    if (QDir().mkpath(configDirectory) &&
        (QFile::rename(old, wanted) || (QFile::copy(old, wanted) && QFile::remove(old))))
        return wanted;
    std::fprintf(stderr, "refhost: the preferences could not be moved to %s; they stay in %s\n",
                 qPrintable(QDir::toNativeSeparators(configDirectory)),
                 qPrintable(QDir::toNativeSeparators(old)));
    // A copy made before the old file refused to go would win at the next start.
    if (QFileInfo::exists(old) && QFileInfo::exists(wanted))
        QFile::remove(wanted);
    return old;
}

Preferences::Preferences(const QString& file) : settings(file, QSettings::IniFormat) {}

Preferences::~Preferences() {
    // Nobody is left to tell of a failure here; the host flushes before it ends.
    if (!unsaved.isEmpty()) {
        for (auto it = unsaved.constBegin(); it != unsaved.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
    }
}

HRESULT32 Preferences::QueryInterface(const KQIID& id, void** out) {
    return AnswerQuery(id, out, {{&IUnknown::iid, this}, {&IPreferences::iid, this}});
}

HRESULT32 Preferences::ReadString(int32_t id, char* buffer, int32_t size, int32_t) {
    const bool present = unsaved.contains(KeyOf(id)) || settings.contains(KeyOf(id));
    CopyCut(hosttext::ToCodePage(Value(id)), buffer, size);
    return present ? KQ_OK : KQ_E_FAIL;
}

HRESULT32 Preferences::WriteString(int32_t id, const char* text, int32_t) {
    SetValue(id, hosttext::FromCodePage(text));
    return KQ_OK;
}

QString Preferences::Value(int32_t id) const {
    auto it = unsaved.constFind(KeyOf(id));
    return it != unsaved.constEnd() ? it.value().toString() : settings.value(KeyOf(id)).toString();
}

void Preferences::SetValue(int32_t id, const QString& value) { Take(KeyOf(id), value); }

QVariant Preferences::HostValue(const QString& name) const {
    const QString key = HostKeyOf(name);
    auto it = unsaved.constFind(key);
    return it != unsaved.constEnd() ? it.value() : settings.value(key);
}

void Preferences::SetHostValue(const QString& name, const QVariant& value) {
    Take(HostKeyOf(name), value);
}

void Preferences::Take(const QString& key, const QVariant& value) {
    // The bar writes the folder at every pick, and the host the bar's place at every move,
    // mostly unchanged.
    if (!unsaved.contains(key) && settings.contains(key) && settings.value(key) == value)
        return;
    unsaved.insert(key, value);
    pendingWrite.Changed();
}

bool Preferences::Flush() {
    pendingWrite.Cancel();
    if (unsaved.isEmpty())
        return true;
    for (auto it = unsaved.constBegin(); it != unsaved.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    // The values stay in the settings' own cache, which the next write tries again.
    unsaved.clear();
    if (settings.status() == QSettings::NoError) {
        problemShown = false;
        return true;
    }
    if (!problemShown && problemHandler) {
        problemShown = true;
        problemHandler(tr("The preferences could not be saved in %1.")
                           .arg(QDir::toNativeSeparators(settings.fileName())));
    }
    return false;
}

} // namespace refhost
