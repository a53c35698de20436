// SPDX-License-Identifier: MIT
// Playlists of 1,000 to 100,000 entries (and a million by hand) through the reference host's
// store over a real library, end to end: the file read in pieces, the entries checked
// against the folder, the presets written in one transaction and taken into the store, with
// the progress watched as a person's would be (the dialog held back past the run). Beside it
// the read alone, the export of the imported folder, and the peak resident size after.
// Run: build/release/bin/import_benchmark [SIZE...] [--format m3u8|pls|xspf] (offscreen).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "refhost/library/PresetDatabase.h"
#include "refhost/playlist/PlaylistFile.h"
#include "refhost/playlist/PlaylistImport.h"
#include "refhost/store/PresetStore.h"
#include "refhost/ui/HostDialogs.h"

namespace {

// The entries as players write them: a title with an artist, an address or a path.
QByteArray Playlist(int count, refhost::PlaylistFormat format) {
    std::vector<refhost::PlaylistEntry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("Artist %1 \u2013 Song number %2").arg(i % 997).arg(i);
        const QString location =
            i % 2 ? QStringLiteral("http://radio.example.org/stations/%1.mp3").arg(i)
                  : QStringLiteral("/srv/music/Artist %1/Album/%2 song.flac").arg(i % 997).arg(i);
        entries.push_back({title, location});
    }
    return refhost::PlaylistBytes(format, entries, {});
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run {
    double readMs = 0;
    double importMs = 0;
    double exportMs = 0;
};

Run Measure(int count, refhost::PlaylistFormat format) {
    QTemporaryDir dir;
    const QString extension = refhost::PlaylistExtension(format);
    const QString path = dir.filePath(QStringLiteral("list.") + extension);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Playlist(count, format)) < 0)
            std::abort();
    }
    Run run;
    QElapsedTimer clock;
    clock.start();
    {
        const refhost::PlaylistImport read = refhost::ReadPlaylist(path);
        run.readMs = double(clock.nsecsElapsed()) / 1e6;
        if (!read.Ok() || read.entries.size() != size_t(count))
            std::abort();
    }

    refhost::PresetDatabase db;
    const std::vector<refhost::SampleFolder> none;
    refhost::LibraryOpenSettings settings;
    settings.samples = &none;
    if (!db.Open(dir.filePath(QStringLiteral("library.sqlite")).toStdString(), true, settings))
        std::abort();
    // A person's dialogs: the progress is watched, the window answers between the steps.
    refhost::HostDialogs person;
    person.SetTaskDelay(24 * 3600 * 1000);
    refhost::PresetStore store(db, person);
    store.SetLibraryDirectory(dir.path());
    clock.restart();
    if (store.ImportPlaylist(nullptr, path, QStringLiteral("Imported")) != count)
        std::abort();
    run.importMs = double(clock.nsecsElapsed()) / 1e6;

    const std::vector<PresetRecord*> records = store.RecordsOf(QStringLiteral("Imported"));
    std::vector<refhost::PlaylistEntry> entries;
    entries.reserve(records.size());
    for (const PresetRecord* record : records)
        entries.push_back({QString::fromUtf8(record->name.c_str()),
                           QString::fromUtf8(record->location.c_str())});
    QString error;
    clock.restart();
    if (!refhost::WritePlaylist(dir.filePath(QStringLiteral("out.") + extension), format, entries,
                                dir.path(), &error))
        std::abort();
    run.exportMs = double(clock.nsecsElapsed()) / 1e6;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    refhost::PlaylistFormat format = refhost::PlaylistFormat::M3u8;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) {
            const std::optional<refhost::PlaylistFormat> named =
                refhost::PlaylistFormatOfFileName(QStringLiteral("x.") + QString::fromLatin1(argv[++i]));
            if (!named)
                return 2;
            format = *named;
        } else {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    std::printf("%-10s %-6s %12s %12s %12s %14s\n", "entries", "format", "read ms", "import ms",
                "export ms", "import us/entry");
    for (const int count : sizes) {
        // The median of three runs; a million is run once.
        const int runs = count >= 1000000 ? 1 : 3;
        std::vector<double> reads, imports, exports;
        for (int r = 0; r < runs; ++r) {
            const Run run = Measure(count, format);
            reads.push_back(run.readMs);
            imports.push_back(run.importMs);
            exports.push_back(run.exportMs);
        }
        const double import = Median(imports);
        std::printf("%-10d %-6s %12.1f %12.1f %12.1f %14.2f\n", count,
                    qPrintable(refhost::PlaylistExtension(format)), Median(reads), import,
                    Median(exports), import * 1000.0 / count);
        std::fflush(stdout);
    }
    std::printf("peak resident size: %ld MiB\n", PeakResidentKiB() / 1024);
    return 0;
}
