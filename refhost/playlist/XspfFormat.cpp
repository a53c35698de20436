// SPDX-License-Identifier: MIT
// XSPF: read and written with Qt's XML stream classes, and the door to the other XML files a
// user may pick: podcast feeds are read, web pages refused.
#include "refhost/playlist/PlaylistCodec.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <QUrl>

#include <vector>

#include "refhost/PlaylistPlace.h"
#include "refhost/playlist/Location.h"

namespace refhost::playlistcodec {

namespace {

// Turns an XML file into playlist entries, and entries back into an XSPF document. ReadXml reads
// only as far as the root element and then hands the same reader on: a playlist root goes to
// ReadXspf, an rss or feed root to ReadFeed, and any other file is refused with a reason. ReadXspf
// gathers one track in local variables and gives it to the collector at the track's end tag.
// ElementText consumes an element's end tag, which ReadXspf has to allow for in its stack of
// bases. WriteXspf writes its fields in the form ReadXspf takes back.
PlaylistImport RefusedFile(const QString& why) {
    PlaylistImport refused;
    refused.error = why;
    return refused;
}

// The text of the current simple element, read up to the line limit; `whole` false when more
// was there and left unread.
QString ElementText(QXmlStreamReader& xml, bool* whole) {
    // The caller has just read the start tag. Text may come in several pieces, and child elements
    // are left out with their text: an "a", a child holding "x" and a "c" give "ac".
    QString value;
    *whole = true;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            if (value.size() + xml.text().size() > kPlaylistLineLimit) {
                value += xml.text().left(kPlaylistLineLimit - value.size());
                *whole = false;
                // Goes on to the element's own end tag, so a cut text leaves the reader where a
                // whole one does.
                xml.skipCurrentElement();
                return value;
            }
            value += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            return value;
        } else if (token == QXmlStreamReader::StartElement) {
            xml.skipCurrentElement();
        } else if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::Invalid) {
            return value;
        }
    }
    return value;
}

const QString& XmlNamespace() {
    static const QString xmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");
    return xmlNs;
}

// The XSPF playlist's tracks, with xml:base applied to their locations.
PlaylistImport ReadXspf(QXmlStreamReader& xml, Collector& collector) {
    // These hold the track being read, and its start tag clears them, so nothing carries over from
    // the track before. The playlist's own title comes while inTrack is false and is passed over.
    bool inTrack = false;
    bool inStartExtension = false;
    QString location;
    QString title;
    QString creator;
    std::optional<int64_t> start;
    std::optional<int64_t> duration;
    bool haveLocation = false;
    bool locationTooLong = false;
    int tooLong = 0;
    // The base of each open element; the first is the playlist's folder.
    std::vector<QUrl> bases{QUrl::fromLocalFile(collector.Folder() + QLatin1Char('/'))};
    // The reader stands on the root element, whose base counts too.
    const QStringView rootBase = xml.attributes().value(XmlNamespace(), QStringLiteral("base"));
    const bool anyRootBase = !rootBase.isEmpty();
    // A base is resolved against the one around it: under the folder "/home/x/", "music/" gives
    // "/home/x/music/". The slash closing the folder matters, since without it the last part would
    // be replaced, giving "/home/music/".
    if (anyRootBase)
        bases.push_back(bases.back().resolved(QUrl(rootBase.toString())));
    bool anyBase = anyRootBase;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return RefusedFile(QCoreApplication::translate(
                "Playlist", "The playlist declares a document type, which an "
                            "XSPF playlist never does; it was not read."));
        if (token == QXmlStreamReader::StartElement) {
            const QStringView base = xml.attributes().value(XmlNamespace(), QStringLiteral("base"));
            // Each start tag met here pushes an entry, with or without a base of its own, so that
            // one pop per end tag keeps the stack in step. Branches that consume their element's
            // end tag pop for themselves.
            bases.push_back(base.isEmpty() ? bases.back()
                                           : bases.back().resolved(QUrl(base.toString())));
            anyBase = anyBase || !base.isEmpty();
            const QStringView name = xml.name();
            bool whole = true;
            if (name == QLatin1String("track")) {
                inTrack = true;
                location.clear();
                title.clear();
                creator.clear();
                start.reset();
                duration.reset();
                haveLocation = false;
                locationTooLong = false;
            } else if (inTrack && name == QLatin1String("location") && !haveLocation &&
                       !locationTooLong) {
                const QUrl elementBase = bases.back();
                const QString value = ElementText(xml, &whole);
                bases.pop_back();
                if (!whole) {
                    // A cut location would name something else, so the track is left out at its
                    // end tag and only counted. A second location element does not stand in for
                    // it.
                    locationTooLong = true;
                    ++tooLong;
                } else {
                    location = value.trimmed();
                    haveLocation = true;
                    // A relative location under a base of the file's own goes to it; the
                    // playlist's folder is the reader's own default.
                    if (anyBase && !location.isEmpty() && !HasScheme(location)) {
                        const QUrl resolved = elementBase.resolved(QUrl(location));
                        if (resolved.isValid())
                            location = QString::fromUtf8(resolved.toEncoded());
                    }
                }
            } else if (inTrack && !inStartExtension && name == QLatin1String("title")) {
                title = ElementText(xml, &whole);
                bases.pop_back();
            } else if (inTrack && !inStartExtension && name == QLatin1String("creator")) {
                creator = ElementText(xml, &whole);
                bases.pop_back();
            } else if (inTrack && !inStartExtension && name == QLatin1String("duration")) {
                bool number = false;
                // Whole milliseconds: "200000" is taken, while "3:20", "0" or a negative number
                // leaves the duration as it was.
                const int64_t ms = ElementText(xml, &whole).trimmed().toLongLong(&number);
                bases.pop_back();
                if (number && ms > 0)
                    duration = ms;
            } else if (inTrack && name == QLatin1String("extension")) {
                // Another application's extension may hold titles and locations of its own.
                if (xml.attributes().value(QLatin1String("application")) ==
                    QLatin1String(kXspfStartApplication))
                    inStartExtension = true;
                else {
                    xml.skipCurrentElement();
                    bases.pop_back();
                }
            } else if (inStartExtension && name == QLatin1String("starttime")) {
                const QString value = ElementText(xml, &whole);
                bases.pop_back();
                start = ParseClock(value.trimmed());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // A root without xml:base pushed nothing, so its end tag finds only the playlist's
            // folder, which has to stay.
            if (bases.size() > 1)
                bases.pop_back();
            const QStringView name = xml.name();
            if (name == QLatin1String("extension"))
                inStartExtension = false;
            else if (name == QLatin1String("track") && inTrack) {
                inTrack = false;
                const QString artist = creator.trimmed();
                const QString named = title.trimmed();
                // U+2013: the dash a reader of titles expects between artist and title.
                const QString shown = !artist.isEmpty() && !named.isEmpty()
                                          ? artist + QStringLiteral(" \u2013 ") + named
                                          : named;
                // Three cases: a track with a location is added with its start and duration, one
                // without any is added with an empty location, and one whose location was too long
                // is not added.
                if (haveLocation)
                    collector.Add(shown, location, true, start, duration);
                else if (!locationTooLong)
                    collector.Add(shown, QString(), true);
            }
        }
    }
    // The tracks that closed before the error are with the collector already, and Finish is still
    // called, so damage part of the way through does not refuse the file.
    if (xml.hasError())
        collector.Damaged(
            QCoreApplication::translate("Playlist", "The playlist is damaged at line %1: %2")
                .arg(xml.lineNumber())
                .arg(xml.errorString()));
    collector.LongLocations(tooLong);
    return collector.Finish();
}

} // namespace

// The playlist library takes an XSPF location for a path, so a location written as a URI
// ("a%20b.ogg") comes back encoded twice; Qt's reader reads it as the URI it is, and refuses
// document types, the only way entities get into a file.
PlaylistImport ReadXml(QIODevice& device, Collector& collector) {
    QXmlStreamReader xml(&device);
    bool page = false;
    xml.setNamespaceProcessing(true);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            // Asked before the refusal below, so a page with a document type is called a web page
            // and not a playlist that declares one.
            if (xml.dtdName().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0) {
                page = true;
                break;
            }
            return RefusedFile(QCoreApplication::translate(
                "Playlist", "The playlist declares a document type, which an "
                            "XSPF playlist never does; it was not read."));
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The local name, without a prefix. The namespace is not looked at, so a playlist root is
        // read as XSPF whatever namespace it declares.
        const QStringView root = xml.name();
        if (root == QLatin1String("playlist"))
            return ReadXspf(xml, collector);
        if (root == QLatin1String("rss") || root == QLatin1String("feed"))
            return ReadFeed(xml, collector);
        if (root.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0) {
            page = true;
            break;
        }
        return RefusedFile(
            QCoreApplication::translate("Playlist", "The file is XML but not an XSPF playlist."));
    }
    if (page)
        return RefusedFile(
            QCoreApplication::translate("Playlist", "The file is a web page, not a playlist."));
    if (xml.hasError())
        return RefusedFile(QCoreApplication::translate(
                               "Playlist", "The file could not be read as an XSPF playlist "
                                           "(line %1): %2")
                               .arg(xml.lineNumber())
                               .arg(xml.errorString()));
    return RefusedFile(
        QCoreApplication::translate("Playlist", "The file is XML but not an XSPF playlist."));
}

// The device must be open for writing. False comes from a write error or from `progress` asking to
// stop; the device may then hold part of a document, which the caller must not keep as a playlist.
bool WriteXspf(QIODevice& device, const std::vector<PlaylistEntry>& entries,
               const PlaylistPlaces& places, const WriteProgress& progress) {
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Written before any start element, the declaration goes onto the next one, the playlist root,
    // and its children inherit it.
    xml.writeDefaultNamespace(QStringLiteral("http://xspf.org/ns/0/"));
    xml.writeStartElement(QStringLiteral("playlist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("trackList"));
    constexpr size_t kStepEntries = 1024;
    for (size_t i = 0; i < entries.size(); ++i) {
        // For 3000 entries `progress` is asked at 0, 1024 and 2048, and once more after the end
        // tags. Entries skipped below count too.
        if (progress && i % kStepEntries == 0 &&
            !progress(int64_t(i), int64_t(entries.size())))
            return false;
        const PlaylistEntry& entry = entries[i];
        const Target target = TargetOf(entry.location, places);
        if (target.text.isEmpty())
            continue;
        xml.writeStartElement(QStringLiteral("track"));
        xml.writeTextElement(QStringLiteral("location"), UriLocation(target));
        const QString title = OneLine(entry.title);
        if (!title.isEmpty())
            xml.writeTextElement(QStringLiteral("title"), title);
        if (entry.lengthMs && *entry.lengthMs > 0)
            xml.writeTextElement(QStringLiteral("duration"), QString::number(*entry.lengthMs));
        if (target.positionMs && *target.positionMs > 0) {
            xml.writeStartElement(QStringLiteral("extension"));
            xml.writeAttribute(QStringLiteral("application"),
                               QString::fromLatin1(kXspfStartApplication));
            // 83500 gives "83.500", 83005 gives "83.005" and 83000 gives "83". Without the padding
            // to three digits, 5 ms would be written as half a second.
            const int64_t ms = *target.positionMs;
            xml.writeTextElement(QStringLiteral("starttime"),
                                 ms % 1000 ? QStringLiteral("%1.%2").arg(ms / 1000).arg(
                                                 ms % 1000, 3, 10, QLatin1Char('0'))
                                           : QString::number(ms / 1000));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        return false;
    // This last call can still say stop, and then even a complete document is reported as not
    // written.
    return !progress || progress(int64_t(entries.size()), int64_t(entries.size()));
}

} // namespace refhost::playlistcodec
