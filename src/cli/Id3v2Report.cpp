/*
 * Renders a file's ID3v2 tag for info in two forms: indented text lines and the "id3v2" member of
 * a JSON "tags" object. Both forms read the same TagValues and the four ReplayGain TXXX texts
 * listed in kReplayGain. Both treat zero numbers and an empty genre as absent, and both show a tag
 * problem when the file reports one.
 */
#include "cli/Id3v2Report.h"

#include "cli/Console.h"
#include "tags/TaggedFile.h"

namespace tf::cli {

namespace {

// The ReplayGain values a tag carries, in the order info shows them.
const char* const kReplayGain[][2] = {{"REPLAYGAIN_TRACK_GAIN", "track_gain"},
                                      {"REPLAYGAIN_TRACK_PEAK", "track_peak"},
                                      {"REPLAYGAIN_ALBUM_GAIN", "album_gain"},
                                      {"REPLAYGAIN_ALBUM_PEAK", "album_peak"}};

} // namespace

QStringList Id3v2Report::lines(const tags::TaggedFile& file)
{
    // Without a tag, the single line shows the problem if there is one, otherwise "none".
    if (!file.id3v2()) {
        return {QStringLiteral("  ID3v2: ") +
                (file.id3v2Problem().isEmpty() ? QStringLiteral("none") : file.id3v2Problem())};
    }
    const tags::TagValues values = file.id3v2()->values();
    // As the ID3v1 lines: a field the tag leaves empty is none.
    const auto orNone = [](int n) { return n > 0 ? QString::number(n) : QStringLiteral("none"); };
    QStringList lines{QStringLiteral("  ID3v2.%1:").arg(file.id3v2()->version()),
                      QStringLiteral("    Title: ") + Console::shown(values.title),
                      QStringLiteral("    Artist: ") + Console::shown(values.artist),
                      QStringLiteral("    Album: ") + Console::shown(values.album),
                      QStringLiteral("    Year: ") + orNone(values.year),
                      QStringLiteral("    Comment: ") + Console::shown(values.comment),
                      QStringLiteral("    Track: ") + orNone(values.track),
                      QStringLiteral("    Genre: ") +
                          (values.genre.isEmpty() ? QStringLiteral("none") : Console::shown(values.genre))};
    QStringList gains;
    // Each present text becomes an entry such as "track gain -6.50 dB", its key's underscores
    // turned into spaces. Absent texts are left out, and the whole ReplayGain line is omitted when
    // none are present.
    for (const auto& [description, key] : kReplayGain) {
        const QString value = file.id3v2()->userText(QLatin1String(description));
        if (!value.isEmpty())
            gains << QString::fromLatin1(key).replace(QLatin1Char('_'), QLatin1Char(' ')) + QLatin1Char(' ') +
                         Console::shown(value);
    }
    if (!gains.isEmpty())
        lines << QStringLiteral("    ReplayGain: ") + gains.join(QStringLiteral(", "));
    // A problem is listed even when a tag was read.
    if (!file.id3v2Problem().isEmpty())
        lines << QStringLiteral("    ") + file.id3v2Problem();
    return lines;
}

void Id3v2Report::addTo(QJsonObject& object, const tags::TaggedFile& file)
{
    // The existing "tags" object is copied so that its "id3v1" member stays; the copy is put back
    // into the object at the end.
    QJsonObject tagsObject = object.value(QStringLiteral("tags")).toObject();
    QJsonValue id3v2 = QJsonValue::Null;
    if (file.id3v2()) {
        const tags::TagValues values = file.id3v2()->values();
        // As in the ID3v1 object: a field the tag leaves empty is null.
        const auto numberOrNull = [](int n) { return n > 0 ? QJsonValue(n) : QJsonValue(); };
        id3v2 = QJsonObject{{QStringLiteral("title"), values.title},
                            {QStringLiteral("artist"), values.artist},
                            {QStringLiteral("album"), values.album},
                            {QStringLiteral("year"), numberOrNull(values.year)},
                            {QStringLiteral("comment"), values.comment},
                            {QStringLiteral("genre"), values.genre.isEmpty() ? QJsonValue() : values.genre},
                            {QStringLiteral("track"), numberOrNull(values.track)}};
        // The ReplayGain values as numbers (dB, full scale 1.0); null where the tag has none.
        QJsonObject gains;
        for (const auto& [description, key] : kReplayGain) {
            bool number = false;
            const QString text = file.id3v2()->userText(QLatin1String(description));
            // Only the text before the first space is parsed: "-6.50 dB" gives -6.5 and "0.988235"
            // gives 0.988235. An empty or unparsable text becomes null.
            const double value = text.section(QLatin1Char(' '), 0, 0).toDouble(&number);
            gains.insert(QLatin1String(key), number ? QJsonValue(value) : QJsonValue());
        }
        // toObject returns a copy, so the object is taken out, extended and stored back.
        QJsonObject withGains = id3v2.toObject();
        withGains.insert(QStringLiteral("replaygain"), gains);
        id3v2 = withGains;
    }
    tagsObject.insert(QStringLiteral("id3v2"), id3v2);
    object.insert(QStringLiteral("tags"), tagsObject);
}

} // namespace tf::cli
