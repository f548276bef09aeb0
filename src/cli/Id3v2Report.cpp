#include "cli/Id3v2Report.h"

#include "cli/Console.h"
#include "tags/TagEditorModel.h"

namespace tf::cli {

QStringList Id3v2Report::lines(const tags::TagEditorModel& model)
{
    if (!model.id3v2()) {
        return {QStringLiteral("  ID3v2: ") +
                (model.id3v2Problem().isEmpty() ? QStringLiteral("none") : model.id3v2Problem())};
    }
    const tags::TagValues values = model.id3v2()->values();
    // As the ID3v1 lines: a field the tag leaves empty is none.
    const auto orNone = [](int n) { return n > 0 ? QString::number(n) : QStringLiteral("none"); };
    QStringList lines{QStringLiteral("  ID3v2.%1:").arg(model.id3v2()->version()),
                      QStringLiteral("    Title: ") + Console::shown(values.title),
                      QStringLiteral("    Artist: ") + Console::shown(values.artist),
                      QStringLiteral("    Album: ") + Console::shown(values.album),
                      QStringLiteral("    Year: ") + orNone(values.year),
                      QStringLiteral("    Comment: ") + Console::shown(values.comment),
                      QStringLiteral("    Track: ") + orNone(values.track),
                      QStringLiteral("    Genre: ") +
                          (values.genre.isEmpty() ? QStringLiteral("none") : Console::shown(values.genre))};
    if (!model.id3v2Problem().isEmpty())
        lines << QStringLiteral("    ") + model.id3v2Problem();
    return lines;
}

void Id3v2Report::addTo(QJsonObject& object, const tags::TagEditorModel& model)
{
    QJsonObject tagsObject = object.value(QStringLiteral("tags")).toObject();
    QJsonValue id3v2 = QJsonValue::Null;
    if (model.id3v2()) {
        const tags::TagValues values = model.id3v2()->values();
        // As in the ID3v1 object: a field the tag leaves empty is null.
        const auto numberOrNull = [](int n) { return n > 0 ? QJsonValue(n) : QJsonValue(); };
        id3v2 = QJsonObject{{QStringLiteral("title"), values.title},
                            {QStringLiteral("artist"), values.artist},
                            {QStringLiteral("album"), values.album},
                            {QStringLiteral("year"), numberOrNull(values.year)},
                            {QStringLiteral("comment"), values.comment},
                            {QStringLiteral("genre"), values.genre.isEmpty() ? QJsonValue() : values.genre},
                            {QStringLiteral("track"), numberOrNull(values.track)}};
    }
    tagsObject.insert(QStringLiteral("id3v2"), id3v2);
    object.insert(QStringLiteral("tags"), tagsObject);
}

} // namespace tf::cli
