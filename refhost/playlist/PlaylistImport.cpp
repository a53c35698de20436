// The playlist library's headers come first: GLib names a member "signals", which Qt's
// keyword macro would otherwise rewrite.
#include <totem-pl-parser.h>

#include "refhost/playlist/PlaylistImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QXmlStreamReader>

#include <map>
#include <memory>

#include "refhost/playlist/PlaylistFile.h"
#include "refhost/PlaylistPlace.h"

namespace refhost {

namespace {

// Turns the bytes of a playlist into a list of entries, or into one error text that says why there
// are none. ReadPlaylist loads a file within the byte limit and passes it to ReadPlaylistData,
// which picks the M3U, PLS or XSPF reader by content. The reader feeds one Collector, which
// resolves locations, applies the limits and counts what it drops. Once its entries are in, the
// reader reports its own counts and any damage, then calls Finish for the result. StoredLocation
// later turns an entry into the text the store keeps.
QString Entries(int count) {
    return count == 1 ? QCoreApplication::translate("Playlist", "1 entry")
                      : QCoreApplication::translate("Playlist", "%1 entries").arg(count);
}

// Gathers the entries of one playlist within the limits and counts what it leaves out.
class Collector {
public:
    // The folder is the base for every relative location, so it has to be absolute: Resolve joins
    // names to it and also makes a file URL of it.
    explicit Collector(QString playlistFolder) : folder(std::move(playlistFolder)) {}

    // `uri` true: the text is a URI reference (XSPF); false: a path or an address as a line
    // of text holds it.
    void Add(const QString& title, const QString& text, bool uri,
             std::optional<int64_t> positionMs = std::nullopt) {
        // Checked first, so an entry past the limit costs one count and nothing more: it is not
        // resolved, and no other reason for leaving it out is counted.
        if (result.entries.size() >= size_t(kPlaylistEntryLimit)) {
            ++overLimit;
            return;
        }
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            ++withoutLocation;
            return;
        }
        // A long location drops the entry while a long title is only cut, since a shortened path
        // or address would name something else.
        if (trimmed.size() > kPlaylistLineLimit) {
            ++tooLong;
            return;
        }
        ImportedEntry entry;
        entry.title = CutTitle(title.trimmed());
        entry.location = Resolve(trimmed, uri);
        // Resolve gives an empty text for a URL that does not parse, and such an entry is counted
        // with those that had no location at all.
        if (entry.location.isEmpty()) {
            ++withoutLocation;
            return;
        }
        // A place fragment on an address is the address's own way of keeping one; in a path a
        // '#' is a character of the name.
        if (IsAddress(entry.location)) {
            // The fragment is taken off only when it holds a position. A position passed by the
            // caller, such as the one from XSPF's "starttime", wins over the fragment's, but the
            // fragment goes all the same.
            PlaceParts place = SplitPlace(entry.location);
            if (place.positionMs) {
                entry.location = place.location;
                if (!positionMs)
                    positionMs = place.positionMs;
            }
        }
        // A playlist file among the entries is not followed: a player would open it in turn,
        // and it may name this one. An address of a playlist is a station's stream, as a
        // preset has it.
        if (!IsAddress(entry.location) && IsPlaylist(entry.location)) {
            // The test sees the resolved location, so a file URI and a plain path to the same
            // playlist are treated alike.
            ++nested;
            return;
        }
        entry.positionMs = positionMs;
        result.entries.push_back(std::move(entry));
    }

    // Lines a reader left out for their length, and entries beyond the limit it did not hand on.
    void LongLines(int count) { longLines += count; }
    // It matters only whether this count is zero: the note in Finish names the limit, not how many
    // went over it.
    void OverLimit(int count) { overLimit += count; }
    void LongLocations(int count) { tooLong += count; }

    // Called once and last, after the reader has handed over its counts and any damage, because
    // the result is moved out of the collector. What comes back has either an error and no notes,
    // or entries and perhaps notes.
    PlaylistImport Finish() {
        if (longLines)
            result.notes << (longLines == 1
                                 ? QCoreApplication::translate("Playlist",
                                                               "%1 line longer than %2 characters "
                                                               "was left out.")
                                 : QCoreApplication::translate("Playlist",
                                                               "%1 lines longer than %2 characters "
                                                               "were left out."))
                                .arg(longLines)
                                .arg(kPlaylistLineLimit);
        if (overLimit)
            result.notes << QCoreApplication::translate(
                                "Playlist", "The playlist holds more than %1 entries; only the "
                                            "first %1 were read.")
                                .arg(kPlaylistEntryLimit);
        if (tooLong)
            result.notes << QCoreApplication::translate(
                                "Playlist", "%1 with a location longer than %2 characters left "
                                            "out.")
                                .arg(Entries(tooLong))
                                .arg(kPlaylistLineLimit);
        if (nested)
            result.notes << QCoreApplication::translate(
                                "Playlist", "%1 naming a playlist file left out: playlists in a "
                                            "playlist are not followed.")
                                .arg(Entries(nested));
        if (withoutLocation)
            result.notes << QCoreApplication::translate("Playlist",
                                                        "%1 without a location left out.")
                                .arg(Entries(withoutLocation));
        // When nothing is left, the notes become part of the error, so a playlist that names only
        // other playlists says both that nothing could be read and why. An error already set by
        // Damaged is kept as it is.
        if (result.entries.empty() && result.error.isEmpty())
            result.error =
                result.notes.isEmpty()
                    ? QCoreApplication::translate("Playlist", "The playlist holds no entries.")
                    : QCoreApplication::translate(
                          "Playlist", "The playlist holds no entries that can be read.") +
                          QLatin1Char(' ') + result.notes.join(QLatin1Char(' '));
        // Notes speak of a playlist that was read in part; beside an error they would repeat it or
        // describe entries that are not there.
        if (!result.error.isEmpty())
            result.notes.clear();
        return std::move(result);
    }

    // Has to follow the last Add: the entries held at this moment decide between an error for the
    // whole playlist and a note with their number. Damage after three good entries keeps the three
    // and says so.
    void Damaged(const QString& why) {
        if (result.entries.empty())
            result.error = why;
        else
            result.notes << why + QLatin1Char(' ') +
                                (result.entries.size() == 1
                                     ? QCoreApplication::translate(
                                           "Playlist", "The 1 entry before it was read.")
                                     : QCoreApplication::translate(
                                           "Playlist", "The %1 entries before it were read.")
                                           .arg(result.entries.size()));
    }

    static bool IsAddress(const QString& text) {
        // At least two characters must stand before the colon, so the drive letter of "C:\Music"
        // is not taken for a scheme. A name that starts with a digit, such as "12:30.mp3", is not
        // one either.
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
        return scheme.match(text).hasMatch();
    }

private:
    // Gives a cleaned absolute path for what is local and the URL's text for the rest. An empty
    // result means the URL was not valid, and Add relies on that.
    QString Resolve(const QString& text, bool uri) const {
        QUrl url;
        if (uri) {
            url = QUrl(text, QUrl::TolerantMode);
            if (!url.isValid())
                return {};
            // The slash at the end marks the folder as a directory. Without it, resolving "a.ogg"
            // against "/music/lists" would replace the last part and give "/music/a.ogg".
            if (url.isRelative())
                url = QUrl::fromLocalFile(folder + QLatin1Char('/')).resolved(url);
        } else if (IsAddress(text)) {
            url = QUrl(text, QUrl::TolerantMode);
            if (!url.isValid())
                return {};
        } else {
            // No URL is made here, so '%' and '#' stay characters of the name. An absolute path
            // passes through with only its dots and slashes cleaned; in the folder "/music/lists",
            // "../a.mp3" becomes "/music/a.mp3".
            return QDir::cleanPath(QDir(folder).absoluteFilePath(text));
        }
        // Taking the local path undoes the percent encoding, so "a%20b.ogg" ends as "a b.ogg", the
        // same form a plain path has.
        if (url.isLocalFile())
            return QDir::cleanPath(url.toLocalFile());
        return url.toString();
    }

    // Cuts at or before the limit, moving back to the nearest grapheme boundary so that a
    // surrogate pair or a letter with its marks is not split. The result may therefore be a little
    // shorter than the limit.
    static QString CutTitle(const QString& title) {
        if (title.size() <= kPlaylistTitleLimit)
            return title;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, title);
        characters.setPosition(kPlaylistTitleLimit);
        if (!characters.isAtBoundary())
            characters.toPreviousBoundary();
        // The finder's position is -1 when it has no valid place, and left() with a negative
        // length would return the whole title.
        return title.left(std::max<qsizetype>(characters.position(), 0));
    }

    // Judges by the suffix alone, in any letter case, and does not touch the disk, so a missing
    // file counts as a playlist too.
    static bool IsPlaylist(const QString& path) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        static const QStringList kinds = {QStringLiteral("m3u"), QStringLiteral("m3u8"),
                                          QStringLiteral("pls"), QStringLiteral("xspf"),
                                          QStringLiteral("asx"), QStringLiteral("wpl")};
        return kinds.contains(suffix);
    }

    QString folder;
    PlaylistImport result;
    // What was left out, by reason; Finish turns each count that is not zero into one note.
    // `longLines` is for lines a reader skipped whole, `tooLong` for entries whose location alone
    // was over the limit.
    int overLimit = 0;
    int longLines = 0;
    int tooLong = 0;
    int nested = 0;
    int withoutLocation = 0;
};

// ---- M3U and M3U8: the playlist library --------------------------------------------------------

void OnLibraryEntry(TotemPlParser*, const char* uri, GHashTable* metadata, gpointer data) {
    // The pointer is the one ReadM3u connected the signal with. The collector outlives the parse,
    // during which this is called once for each entry the library finds.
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
    // "123," and "-1, " are cleared here, while "123,Some Song" does not match because text
    // follows the comma.
    if (durationOnly.match(name).hasMatch())
        name.clear();
    // Only a file URI is decoded as one. A bare path goes in as plain text, so a '%' in its name
    // is kept, and an address is recognised later by its scheme.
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
    // The folder and the copy in it are deleted with this object, on the failure returns below as
    // well as when the caller lets go of it.
    auto scratch = std::make_unique<QTemporaryDir>();
    if (!scratch->isValid())
        return nullptr;
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const QByteArray base = folder.toUtf8() + '/';
    QByteArray text;
    text.reserve(body.size() + 64);
    // Leading white space is ignored in this test, so a header after blank lines is not written a
    // second time.
    if (!body.trimmed().startsWith("#EXTM3U"))
        text += "#EXTM3U\n";
    for (const QByteArray& line : body.split('\n')) {
        // Trimming also removes the '\r' of a Windows line end, which would otherwise become part
        // of the file name once the folder is put in front.
        const QByteArray trimmed = line.trimmed();
        // Only the ASCII start of a line is looked at, whatever the code page of the rest.
        const QString start = QString::fromLatin1(trimmed.left(64));
        // In the folder "/music", the line "a.mp3" becomes "/music/a.mp3". Blank lines, lines
        // starting with '#', absolute paths and addresses are copied as they are.
        if (!trimmed.isEmpty() && !trimmed.startsWith('#') && !trimmed.startsWith('/') &&
            !Collector::IsAddress(start))
            text += base + trimmed;
        else
            text += line;
        text += '\n';
    }
    *copy = scratch->filePath(QStringLiteral("playlist.m3u8"));
    QFile file(*copy);
    // A short write counts as failure, so the library is not given a copy that lacks its last
    // entries.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return nullptr;
    return scratch;
}

// Takes bytes, not decoded text, because the library does the reading from a file. Its entries
// reach the collector through OnLibraryEntry while the parse runs.
PlaylistImport ReadM3u(const QByteArray& bytes, const QString& folder, Collector& collector) {
    QString source;
    // Has to stay in scope until the parse is over: destroying it deletes the file the library is
    // reading.
    const std::unique_ptr<QTemporaryDir> scratch = LibraryCopy(bytes, folder, &source);
    if (!scratch) {
        collector.Damaged(QCoreApplication::translate(
            "Playlist", "The playlist could not be copied for reading."));
        return collector.Finish();
    }
    TotemPlParser* parser = totem_pl_parser_new();
    // Nested playlists are not followed, and nothing is fetched from the network.
    g_object_set(parser, "recurse", FALSE, "disable-unsafe", TRUE, nullptr);
    // Connected before the parse starts, since entries are only announced by this signal and not
    // returned at the end.
    g_signal_connect(parser, "entry-parsed", G_CALLBACK(OnLibraryEntry), &collector);
    // The library takes a URI, so the path is encoded; a space or '#' in the temporary folder's
    // name would otherwise be misread.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath()).toEncoded();
    // The call returns when the whole file has been handled. FALSE keeps the library from adding
    // the playlist itself as an entry when parsing fails.
    const TotemPlParserResult result = totem_pl_parser_parse(parser, uri.constData(), FALSE);
    g_object_unref(parser);
    // Entries announced before the failure are already in the collector, and Damaged keeps them
    // with a note.
    if (result != TOTEM_PL_PARSER_RESULT_SUCCESS)
        collector.Damaged(QCoreApplication::translate(
            "Playlist", "The file could not be read as an M3U playlist."));
    return collector.Finish();
}

// ---- PLS -------------------------------------------------------------------------------------

// The playlist library walks every number up to the count a PLS file claims, however large,
// and takes an empty "File" line for the playlist's folder; entries are read here by the
// numbers the file does hold.
PlaylistImport ReadPls(const QString& text, Collector& collector) {
    // File and Title lines of one number may stand apart and in either order, so they are gathered
    // here first and added only after the last line.
    struct Numbered {
        QString file;
        QString title;
        bool hasFile = false;
    };
    // Ordered by number, so the entries come out as 1, 2, 10 wherever their lines stand in the
    // file, and gaps in the numbering cost nothing.
    std::map<int64_t, Numbered> numbered;
    // At most 18 digits, so the number fits into 64 bits. "File01" and "File1" are the same
    // number. Length is matched as well but its value is not kept.
    static const QRegularExpression key(
        QStringLiteral("^(File|Title|Length)([0-9]{1,18})$"),
        QRegularExpression::CaseInsensitiveOption);
    bool inPlaylist = false;
    // Stays true once a [playlist] section was seen, while `inPlaylist` turns off again at the
    // next section of another name.
    bool sawSection = false;
    int longLines = 0;
    int overLimit = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Measured before trimming and before the section is known, so an overlong line is counted
        // wherever it stands.
        if (line.size() > kPlaylistLineLimit) {
            ++longLines;
            continue;
        }
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inPlaylist = line.compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) == 0;
            sawSection = sawSection || inPlaylist;
            continue;
        }
        if (!inPlaylist)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines that start with it, as neither has a key.
        if (equals <= 0)
            continue;
        const QRegularExpressionMatch match = key.match(line.left(equals).trimmed().toString());
        if (!match.hasMatch())
            continue;
        const int64_t number = match.capturedView(2).toLongLong();
        auto found = numbered.find(number);
        if (found == numbered.end()) {
            // The limit holds for new numbers only; lines for a number already in the map still
            // complete it. This keeps the map bounded whatever the file holds.
            if (numbered.size() >= size_t(kPlaylistEntryLimit)) {
                ++overLimit;
                continue;
            }
            found = numbered.emplace(number, Numbered{}).first;
        }
        // Split at the first '=' only, so "File1=a=b.mp3" gives "a=b.mp3". When a key is repeated,
        // the later line wins.
        const QString value = line.mid(equals + 1).trimmed().toString();
        if (match.capturedView(1).compare(QLatin1String("File"), Qt::CaseInsensitive) == 0) {
            found->second.file = value;
            found->second.hasFile = true;
        } else if (match.capturedView(1).compare(QLatin1String("Title"), Qt::CaseInsensitive) ==
                   0) {
            found->second.title = value;
        }
    }
    if (!sawSection) {
        collector.Damaged(QCoreApplication::translate("Playlist",
                                                      "The file is not a PLS playlist: it has no "
                                                      "[playlist] section."));
        return collector.Finish();
    }
    // A number with only a Title or Length line is added with an empty location, so the collector
    // counts it as an entry without one.
    for (const auto& [number, entry] : numbered)
        collector.Add(entry.title, entry.hasFile ? entry.file : QString(), false);
    collector.LongLines(longLines);
    collector.OverLimit(overLimit);
    return collector.Finish();
}

// ---- XSPF ------------------------------------------------------------------------------------

// The playlist library takes an XSPF location for a path, so a location written as a URI
// ("a%20b.ogg") comes back encoded twice; Qt's reader reads it as the URI it is, and refuses
// document types, the only way entities get into a file.
PlaylistImport ReadXspf(const QByteArray& bytes, Collector& collector) {
    QXmlStreamReader xml(bytes);
    // With namespaces on, name() is the local name, so a prefixed "x:track" is found as "track".
    xml.setNamespaceProcessing(true);
    bool inTrack = false;
    bool inStartExtension = false;
    QString location;
    QString title;
    std::optional<int64_t> start;
    bool haveLocation = false;
    // True until the first element has been seen. After the loop it tells a file that never got as
    // far as an element from a playlist damaged further on.
    bool root = true;
    // The text of the current simple element, read with a limit.
    auto text = [&xml]() -> std::optional<QString> {
        QString value;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Characters) {
                // Checked before appending, so the value never grows past the limit. The rest of
                // the element is skipped, which leaves the reader behind its end tag, just as a
                // normal return does.
                if (value.size() + xml.text().size() > kPlaylistLineLimit) {
                    xml.skipCurrentElement();
                    return std::nullopt;
                }
                value += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                return value;
            } else if (token == QXmlStreamReader::StartElement) {
                // Text inside child elements is not part of the value; skipping them also keeps
                // their end tags from being taken for this element's.
                xml.skipCurrentElement();
            } else if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::Invalid) {
                return value;
            }
        }
        return value;
    };
    int tooLong = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // Returned directly and not through the collector, so entries found so far are not
            // offered.
            PlaylistImport refused;
            refused.error = QCoreApplication::translate(
                "Playlist", "The playlist declares a document type, which an "
                            "XSPF playlist never does; it was not read.");
            return refused;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (root) {
                root = false;
                if (name != QLatin1String("playlist")) {
                    PlaylistImport refused;
                    refused.error = QCoreApplication::translate(
                        "Playlist", "The file is XML but not an XSPF playlist.");
                    return refused;
                }
                continue;
            }
            if (name == QLatin1String("track")) {
                // Everything kept for the previous track is cleared here, or a track without a
                // title or start would inherit the one before it.
                inTrack = true;
                location.clear();
                title.clear();
                start.reset();
                haveLocation = false;
            } else if (inTrack && name == QLatin1String("location") && !haveLocation) {
                if (std::optional<QString> value = text()) {
                    location = *value;
                    haveLocation = true;
                } else {
                    ++tooLong;
                }
            } else if (inTrack && !inStartExtension && name == QLatin1String("title")) {
                // A title over the limit comes back as nothing and is left empty; the track itself
                // is kept.
                title = text().value_or(QString());
            } else if (inTrack && name == QLatin1String("extension")) {
                // Another application's extension may hold titles and locations of its own.
                if (xml.attributes().value(QLatin1String("application")) ==
                    QLatin1String(kXspfStartApplication))
                    inStartExtension = true;
                else
                    xml.skipCurrentElement();
            } else if (inStartExtension && name == QLatin1String("starttime")) {
                if (std::optional<QString> value = text())
                    start = ParseClock(value->trimmed());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if (name == QLatin1String("extension"))
                inStartExtension = false;
            else if (name == QLatin1String("track") && inTrack) {
                // A track is added only at its end tag, when title, location and start are all
                // known in whatever order they came. One cut off by damage is therefore not added.
                inTrack = false;
                if (haveLocation)
                    collector.Add(title, location, true, start);
                else
                    collector.Add(title, QString(), true);
            }
        }
    }
    if (xml.hasError()) {
        // Before any element there is nothing to keep, so the parser's message is the whole
        // answer. Later on, Damaged keeps the tracks that were complete.
        if (root) {
            PlaylistImport refused;
            refused.error = QCoreApplication::translate(
                                "Playlist", "The file could not be read as an XSPF playlist "
                                            "(line %1): %2")
                                .arg(xml.lineNumber())
                                .arg(xml.errorString());
            return refused;
        }
        collector.Damaged(
            QCoreApplication::translate("Playlist", "The playlist is damaged at line %1: %2")
                .arg(xml.lineNumber())
                .arg(xml.errorString()));
    }
    collector.LongLocations(tooLong);
    return collector.Finish();
}

// ---- Telling the formats apart ---------------------------------------------------------------

PlaylistImport Refused(const QString& why) {
    // A refused playlist has an error and no entries; callers get it in the same type as one that
    // was read.
    PlaylistImport result;
    result.error = why;
    return result;
}

} // namespace

// Loads the bytes and leaves all judging of the content to ReadPlaylistData. The playlist's own
// directory goes along as the base for relative locations.
PlaylistImport ReadPlaylist(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(
            QCoreApplication::translate("Playlist", "The playlist could not be opened: %1")
                .arg(file.errorString()));
    // Spares reading a file already known to be too large. The shift by 20 turns the limit from
    // bytes into megabytes for the message.
    if (file.size() > kPlaylistByteLimit)
        return Refused(QCoreApplication::translate(
                           "Playlist", "The file is larger than %1 MB; it is not read as a "
                                       "playlist.")
                           .arg(kPlaylistByteLimit >> 20));
    // Read with the limit whatever the size said: the file may be growing, or a device.
    const QByteArray bytes = file.read(kPlaylistByteLimit + 1);
    // One byte more than the limit was asked for, so a file of exactly the limit passes and a
    // longer one shows itself here.
    if (bytes.size() > kPlaylistByteLimit)
        return Refused(QCoreApplication::translate(
                           "Playlist", "The file is larger than %1 MB; it is not read as a "
                                       "playlist.")
                           .arg(kPlaylistByteLimit >> 20));
    file.close();
    return ReadPlaylistData(bytes, QFileInfo(path).absolutePath());
}

// Makes a path inside the library relative to it. With the library "/data/music",
// "/data/music/rock/a.mp3" becomes "rock/a.mp3"; addresses and paths elsewhere keep their form.
QString StoredLocation(const ImportedEntry& entry, const QString& libraryDirectory) {
    QString location = entry.location;
    if (!libraryDirectory.isEmpty() && !Collector::IsAddress(location)) {
        const QString library = QDir::cleanPath(QDir(libraryDirectory).absolutePath());
        // The slash belongs to the comparison: without it "/data/music2/a.mp3" would count as
        // lying in "/data/music". Both sides are cleaned paths, so a plain prefix test is enough.
        if (location.startsWith(library + QLatin1Char('/')))
            location = location.mid(library.size() + 1);
    }
    return JoinPlace(location, entry.positionMs);
}

// The order of the checks matters: size and blank first, then UTF-16, then binary data, and only
// then the format, with M3U as what remains.
PlaylistImport ReadPlaylistData(const QByteArray& bytes, const QString& folder) {
    if (bytes.size() > kPlaylistByteLimit)
        return Refused(QCoreApplication::translate(
                           "Playlist", "The file is larger than %1 MB; it is not read as a "
                                       "playlist.")
                           .arg(kPlaylistByteLimit >> 20));
    if (bytes.trimmed().isEmpty())
        return Refused(QCoreApplication::translate("Playlist", "The playlist is empty."));
    Collector collector(folder);

    // Decided before the search for control characters, because ASCII text in UTF-16 has a zero in
    // every other byte and would be refused as binary.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    QByteArray head = bytes.left(512);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed();
    if (utf16) {
        // The decoder takes the byte order from the mark and drops the mark, so the text starts
        // with the playlist's own first character.
        QStringDecoder decode(QStringDecoder::Utf16);
        const QString text = decode(bytes);
        const QString start = text.left(256).trimmed();
        // The XML reader gets the raw bytes, as it finds UTF-16 from the mark by itself; the PLS
        // reader needs the decoded text.
        if (start.startsWith(QLatin1Char('<')))
            return ReadXspf(bytes, collector);
        if (start.startsWith(QLatin1String("[playlist]"), Qt::CaseInsensitive))
            return ReadPls(text, collector);
        return Refused(QCoreApplication::translate(
            "Playlist", "The playlist is in UTF-16; M3U playlists are read in "
                        "UTF-8 or in a single-byte code page."));
    }
    for (char c : bytes) {
        // The cast matters where char is signed: a byte such as 0xE9 would be negative there and
        // pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f')
            return Refused(QCoreApplication::translate(
                "Playlist", "The file is not a playlist: it holds binary data."));
    }
    if (head.startsWith('<'))
        return ReadXspf(bytes, collector);
    // Any '[' is enough here; a file whose sections are all of other names is turned down by
    // ReadPls with a message of its own.
    if (head.startsWith('[')) {
        // Stateless makes a sequence cut off at the end count as an error instead of waiting for
        // more input. One bad byte sends the whole text to Latin-1, which has a character for
        // every byte.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (utf8.hasError())
            text = QString::fromLatin1(bytes);  // older players wrote their code page
        // A mark left in place would keep the first line from starting with '[', and the
        // [playlist] section would go unnoticed.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return ReadPls(text, collector);
    }
    // M3U needs no header, since a bare list of paths is one too, so it cannot be recognised by
    // its start and comes last.
    return ReadM3u(bytes, folder, collector);
}

} // namespace refhost
