// XSPF: read and written with Qt's XML stream classes.
#include "refhost/playlist/PlaylistCodec.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "refhost/PlaylistPlace.h"

namespace refhost::playlistcodec {

namespace {

// The text of the current simple element, read with a limit; none when it is longer.
std::optional<QString> ElementText(QXmlStreamReader& xml) {
    QString value;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            if (value.size() + xml.text().size() > kPlaylistLineLimit) {
                xml.skipCurrentElement();
                return std::nullopt;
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

// The track being read, element by element inside the track list.
struct TrackReader {
    bool inTrack = false;
    bool inStartExtension = false;
    QString location;
    QString title;
    std::optional<int64_t> start;
    bool haveLocation = false;
    int tooLong = 0;

    void Start(QXmlStreamReader& xml) {
        const QStringView name = xml.name();
        if (name == QLatin1String("track")) {
            inTrack = true;
            location.clear();
            title.clear();
            start.reset();
            haveLocation = false;
        } else if (inTrack && name == QLatin1String("location") && !haveLocation) {
            if (std::optional<QString> value = ElementText(xml)) {
                location = *value;
                haveLocation = true;
            } else {
                ++tooLong;
            }
        } else if (inTrack && !inStartExtension && name == QLatin1String("title")) {
            title = ElementText(xml).value_or(QString());
        } else if (inTrack && name == QLatin1String("extension")) {
            // Another application's extension may hold titles and locations of its own.
            if (xml.attributes().value(QLatin1String("application")) ==
                QLatin1String(kXspfStartApplication))
                inStartExtension = true;
            else
                xml.skipCurrentElement();
        } else if (inStartExtension && name == QLatin1String("starttime")) {
            if (std::optional<QString> value = ElementText(xml))
                start = ParseClock(value->trimmed());
        }
    }

    void End(QStringView name, Collector& collector) {
        if (name == QLatin1String("extension")) {
            inStartExtension = false;
        } else if (name == QLatin1String("track") && inTrack) {
            inTrack = false;
            if (haveLocation)
                collector.Add(title, location, true, start);
            else
                collector.Add(title, QString(), true);
        }
    }
};

} // namespace

// The playlist library takes an XSPF location for a path, so a location written as a URI
// ("a%20b.ogg") comes back encoded twice; Qt's reader reads it as the URI it is, and refuses
// document types, the only way entities get into a file.
PlaylistImport ReadXspf(const QByteArray& bytes, Collector& collector) {
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(true);
    TrackReader track;
    bool root = true;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            return Refused(QCoreApplication::translate(
                "Playlist", "The playlist declares a document type, which an "
                            "XSPF playlist never does; it was not read."));
        if (token == QXmlStreamReader::StartElement && root) {
            root = false;
            if (xml.name() != QLatin1String("playlist"))
                return Refused(QCoreApplication::translate(
                    "Playlist", "The file is XML but not an XSPF playlist."));
        } else if (token == QXmlStreamReader::StartElement) {
            track.Start(xml);
        } else if (token == QXmlStreamReader::EndElement) {
            track.End(xml.name(), collector);
        }
    }
    if (xml.hasError()) {
        if (root)
            return Refused(QCoreApplication::translate(
                               "Playlist", "The file could not be read as an XSPF playlist "
                                           "(line %1): %2")
                               .arg(xml.lineNumber())
                               .arg(xml.errorString()));
        collector.Damaged(
            QCoreApplication::translate("Playlist", "The playlist is damaged at line %1: %2")
                .arg(xml.lineNumber())
                .arg(xml.errorString()));
    }
    collector.LongLocations(track.tooLong);
    return collector.Finish();
}

QByteArray WriteXspf(const std::vector<PlaylistEntry>& entries, const PlaylistPlaces& places) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://xspf.org/ns/0/"));
    xml.writeStartElement(QStringLiteral("playlist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("trackList"));
    for (const PlaylistEntry& entry : entries) {
        const Target target = TargetOf(entry.location, places);
        if (target.text.isEmpty())
            continue;
        xml.writeStartElement(QStringLiteral("track"));
        xml.writeTextElement(QStringLiteral("location"), UriLocation(target));
        const QString title = OneLine(entry.title);
        if (!title.isEmpty())
            xml.writeTextElement(QStringLiteral("title"), title);
        if (target.positionMs && *target.positionMs > 0) {
            xml.writeStartElement(QStringLiteral("extension"));
            xml.writeAttribute(QStringLiteral("application"),
                               QString::fromLatin1(kXspfStartApplication));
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
    return bytes;
}

} // namespace refhost::playlistcodec
