// SPDX-License-Identifier: MIT
#include "refhost/player/SampleClips.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace refhost {

// Finds the folder of the built-in clips and copies such a tree into another directory; with no
// "samples" folder and no share path compiled in, the finder returns an empty string, for which
// the copier returns 0.
QString SampleClipsDirectory() {
    const QDir here(QCoreApplication::applicationDirPath());
    // In the build tree they are beside the host; installed, in its share folder.
    if (here.exists(QStringLiteral("samples")))
        return here.filePath(QStringLiteral("samples"));
#ifdef PB_REFHOST_SAMPLES_RELATIVE
    return QDir::cleanPath(here.filePath(QStringLiteral(PB_REFHOST_SAMPLES_RELATIVE)));
#else
    return QString();
#endif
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
        // Not counted either, so a second run over a complete target returns 0.
        if (QFileInfo::exists(target))
            continue;
        // QFile::copy makes no folders, so the parent path has to exist first. A file that fails
        // either step is left out of the count and the rest still follow.
        if (QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(file, target))
            ++copied;
    }
    return copied;
}

} // namespace refhost
