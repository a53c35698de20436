#include "refhost/player/SampleClips.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace refhost {

QString SampleClipsDirectory() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("samples"));
}

int InstallSampleClips(const QString& from, const QString& to) {
    const QDir source(from);
    if (from.isEmpty() || !source.exists())
        return 0;
    int copied = 0;
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        if (QFileInfo::exists(target))
            continue;
        if (QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(file, target))
            ++copied;
    }
    return copied;
}

} // namespace refhost
