// SPDX-License-Identifier: MIT
// Podcast feeds, RSS 2.0 and Atom: each episode's enclosure is an entry, with its title and
// length, the newest episode first as a podcast app lists them.
#include "refhost/playlist/PlaylistCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include "refhost/PlaylistPlace.h"

namespace refhost::playlistcodec {

namespace {

// Reads a feed in one forward pass, building one Episode at a time from the children of each item.
// The caller must have the reader on the root element, whose name decides between Atom's "entry"
// and RSS's "item". Episodes are held back until the stream ends, because they have to be sorted
// before the collector gets them.
struct Episode {
    QString title;
    QString address;
    QDateTime published;
    std::optional<int64_t> lengthMs;
};

QString Text(QXmlStreamReader& xml) {
    // Text inside child elements is dropped, and the reader is left on this element's end tag, so
    // the main loop does not see that tag.
    const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
    return text.left(kPlaylistLineLimit);
}

QDateTime DateOf(const QString& text) {
    const QString trimmed = text.trimmed();
    // RSS dates follow RFC 2822 and Atom's are ISO 8601; trying each form in turn works without
    // knowing the feed's kind. A date that fits none comes back invalid and sorts as undated.
    QDateTime date = QDateTime::fromString(trimmed, Qt::RFC2822Date);
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODate);
    return date;
}

} // namespace

PlaylistImport ReadFeed(QXmlStreamReader& xml, Collector& collector) {
    const bool atom = xml.name() == QLatin1String("feed");
    const QLatin1String item = atom ? QLatin1String("entry") : QLatin1String("item");
    std::vector<Episode> episodes;
    int withoutEnclosure = 0;
    bool inItem = false;
    Episode episode;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            PlaylistImport refused;
            refused.error = QCoreApplication::translate(
                "Playlist", "The feed declares a document type; it was not read.");
            return refused;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (!inItem) {
                if (name == item) {
                    inItem = true;
                    episode = Episode{};
                }
                // Stepped into and not skipped, because RSS items lie inside the channel element;
                // skipping that would lose them all.
                continue;
            }
            if (name == QLatin1String("title")) {
                episode.title = Text(xml);
            } else if (!atom && name == QLatin1String("enclosure")) {
                // The first enclosure with an address wins; one with an empty url leaves the place
                // free for the next.
                if (episode.address.isEmpty())
                    episode.address = xml.attributes().value(QLatin1String("url")).toString();
                xml.skipCurrentElement();
            } else if (atom && name == QLatin1String("link")) {
                if (xml.attributes().value(QLatin1String("rel")) == QLatin1String("enclosure") &&
                    episode.address.isEmpty())
                    episode.address = xml.attributes().value(QLatin1String("href")).toString();
                xml.skipCurrentElement();
            } else if (name == QLatin1String("pubDate") || name == QLatin1String("published") ||
                       (name == QLatin1String("updated") && !episode.published.isValid())) {
                // "updated" only fills in while there is no valid date, and a "published" that
                // comes later replaces it, so a readable "published" wins in either order.
                episode.published = DateOf(Text(xml));
            } else if (name == QLatin1String("duration")) {
                // The podcast directories' extension: seconds, "MM:SS" or "HH:MM:SS".
                const std::optional<int64_t> ms = ParseClock(Text(xml).trimmed());
                // A length of 0 is taken as unknown.
                if (ms && *ms > 0)
                    episode.lengthMs = ms;
            } else {
                // Skipped with its children, which would otherwise be read as the episode's own:
                // an Atom entry's "source" can hold a title and a date of another feed.
                xml.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement && inItem && xml.name() == item) {
            inItem = false;
            if (episode.address.trimmed().isEmpty())
                ++withoutEnclosure;
            else
                episodes.push_back(std::move(episode));
        }
    }
    // Newest first; episodes without a readable date keep their order after the dated ones.
    std::stable_sort(episodes.begin(), episodes.end(), [](const Episode& a, const Episode& b) {
        if (a.published.isValid() != b.published.isValid())
            return a.published.isValid();
        // Two undated episodes compare false both ways, as a strict ordering requires. No date, 3
        // May, 5 May becomes 5 May, 3 May, no date.
        return a.published.isValid() && a.published > b.published;
    });
    for (const Episode& each : episodes)
        collector.Add(each.title, each.address, true, std::nullopt, each.lengthMs);
    // Items without an enclosure reach the collector as empty addresses, after the real episodes.
    for (int i = 0; i < withoutEnclosure; ++i)
        collector.Add(QString(), QString(), true);
    // An XML error also ends the loop, so the episodes completed before it have been added by now;
    // an item cut off halfway has not.
    if (xml.hasError())
        collector.Damaged(
            QCoreApplication::translate("Playlist", "The feed is damaged at line %1: %2")
                .arg(xml.lineNumber())
                .arg(xml.errorString()));
    return collector.Finish();
}

} // namespace refhost::playlistcodec
