// M3U and M3U8: read through the playlist library, written as extended M3U in UTF-8.
// The playlist library's headers come first: GLib names a member "signals", which Qt's
// keyword macro would otherwise rewrite.
#include <totem-pl-parser.h>

#include "refhost/playlist/PlaylistCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "refhost/playlist/Location.h"

namespace refhost::playlistcodec {

namespace {

void OnLibraryEntry(TotemPlParser*, const char* uri, GHashTable* metadata, gpointer data) {
    auto* collector = static_cast<Collector*>(data);
    const char* title =
        metadata ? static_cast<const char*>(g_hash_table_lookup(metadata, TOTEM_PL_PARSER_FIELD_TITLE))
                 : nullptr;
    const QString text = QString::fromUtf8(uri ? uri : "");
    // The library gives local files as file URIs, and absolute paths as they stood.
    const bool fileUri = text.startsWith(QLatin1String("file:"));
    // An information line without a title comes back as its duration and comma.
    static const QRegularExpression durationOnly(QStringLiteral("^-?[0-9]+,\\s*$"));
    QString name = QString::fromUtf8(title ? title : "");
    if (durationOnly.match(name).hasMatch())
        name.clear();
    collector->Add(name, text, fileUri);
}

// The library is handed a copy of the playlist in a private folder: it keeps a byte order mark
// as part of the first line (a header then reads as a file beside the playlist), and it leaks
// the content type it guesses for a file without the "#EXTM3U" header. The copy has no mark,
// has the header, and has its relative locations made absolute against the playlist's folder,
// since the library resolves them against the copy's. It also holds just the bytes that were
// checked, however the file changes meanwhile.
std::unique_ptr<QTemporaryDir> LibraryCopy(const QByteArray& bytes, const QString& folder,
                                           QString* copy) {
    auto scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid())
        return nullptr;
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const QByteArray base = folder.toUtf8() + '/';
    QByteArray text;
    text.reserve(body.size() + 64);
    if (!body.trimmed().startsWith("#EXTM3U"))
        text += "#EXTM3U\n";
    for (const QByteArray& line : body.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Only the ASCII start of a line is looked at, whatever the code page of the rest.
        const QString start = QString::fromLatin1(trimmed.left(64));
        if (!trimmed.isEmpty() && !trimmed.startsWith('#') && !trimmed.startsWith('/') &&
            !HasScheme(start))
            text += base + trimmed;
        else
            text += line;
        text += '\n';
    }
    *copy = scratch->filePath(QStringLiteral("playlist.m3u8"));
    QFile file(*copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return nullptr;
    return scratch;
}

} // namespace

PlaylistImport ReadM3u(const QByteArray& bytes, const QString& folder, Collector& collector) {
    QString source;
    const std::unique_ptr<QTemporaryDir> scratch = LibraryCopy(bytes, folder, &source);
    if (!scratch) {
        collector.Damaged(QCoreApplication::translate(
            "Playlist", "The playlist could not be copied for reading."));
        return collector.Finish();
    }
    TotemPlParser* parser = totem_pl_parser_new();
    // Nested playlists are not followed, and nothing is fetched from the network.
    g_object_set(parser, "recurse", FALSE, "disable-unsafe", TRUE, nullptr);
    g_signal_connect(parser, "entry-parsed", G_CALLBACK(OnLibraryEntry), &collector);
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()).toEncoded();
    const TotemPlParserResult result = totem_pl_parser_parse(parser, uri.constData(), FALSE);
    g_object_unref(parser);
    if (result != TOTEM_PL_PARSER_RESULT_SUCCESS)
        collector.Damaged(QCoreApplication::translate(
            "Playlist", "The file could not be read as an M3U playlist."));
    return collector.Finish();
}

QByteArray WriteM3u8(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places) {
    QString text = QStringLiteral("#EXTM3U\n");
    for (const PlaylistEntry& entry : entries) {
        const Target target = TargetOf(entry.location, places);
        if (target.text.isEmpty())
            continue;
        // Readers differ on an information line with an empty title; none is needed.
        const QString title = OneLine(entry.title);
        if (!title.isEmpty())
            text += QStringLiteral("#EXTINF:-1,") + title + QLatin1Char('\n');
        text += LineLocation(target) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace refhost::playlistcodec
