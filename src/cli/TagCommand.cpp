#include "cli/TagCommand.h"

#include "cli/Console.h"
#include "cli/JsonRecord.h"
#include "cli/UsageError.h"
#include "core/FileAccess.h"
#include "tags/GenreTable.h"
#include "tags/Id3v1Tag.h"
#include "tags/TagEditorModel.h"
#include "tags/TagFieldRules.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonObject>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace tf::cli {

TagCommand::TagCommand(Console& console) : console_(console) {}

QString TagCommand::helpText()
{
    return QStringLiteral(
        "Usage: tunefold-cli tag [OPTION]... FILE...\n"
        "Write the ID3v1 tag of MP3 files as the tag editor saves it; fields left out keep what\n"
        "the tag holds. A file that starts with an ID3v2 tag (the tag players show) gets the\n"
        "fields given in that tag too, its other frames (pictures, lyrics...) kept; a file without\n"
        "one gets none. A file without an ID3v1 tag but with an ID3v2 tag starts from the ID3v2\n"
        "tag's fields; a new tag has no genre (255) unless one is given.\n\n"
        "  -a, --artist TEXT     at most 30 characters of Windows-1252\n"
        "  -t, --title TEXT      at most 30 characters\n"
        "  -A, --album TEXT      at most 30 characters\n"
        "  -c, --comment TEXT    at most 30 characters (28 with a track number)\n"
        "  -y, --year N          one to four digits (0: no year)\n"
        "  -g, --genre GENRE     a name of the genre table (letter case not counting) or its\n"
        "                        number 0-100\n"
        "  -T, --track N         track number 1-255 (0: none)\n"
        "      --remove          remove the ID3v1 tag instead (an ID3v2 tag stays)\n"
        "      --dry-run         show what would be written; touch nothing\n"
        "      --json            one JSON object a file, then a summary\n"
        "  -h, --help            show this help and exit\n\n"
        "A value the tag cannot hold is refused and every file is left as it was.\n"
        "Exit status: 0 every file written, 1 a file cannot be written or is no MPEG audio, 2 usage\n"
        "error or a value refused.\n");
}

void TagCommand::report(const QString& path, const QString& status, const QString& detail,
                        const QString& reason)
{
    // A file that fails is named on standard error in every form.
    if (!reason.isEmpty())
        console_.error(QStringLiteral("tunefold-cli tag: %1: %2").arg(Console::shown(path), reason));
    if (console_.json()) {
        console_.object(JsonRecord::file(QStringLiteral("tag"), path, status, QString(), reason));
        return;
    }
    if (!reason.isEmpty())
        return;
    QString line;
    if (status == QLatin1String("tagged"))
        line = QStringLiteral("tag written: %1 (%2)");
    else if (status == QLatin1String("untagged"))
        line = QStringLiteral("tag removed: %1");
    else if (status == QLatin1String("would-tag"))
        line = QStringLiteral("would write the tag: %1 (%2)");
    else
        line = QStringLiteral("would remove the tag: %1");
    console_.result(line.contains(QLatin1String("%2")) ? line.arg(Console::shown(path), detail)
                                                       : line.arg(Console::shown(path)));
}

int TagCommand::run(const QStringList& arguments)
{
    const QString command = QStringLiteral("tag");
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    struct TextField
    {
        QCommandLineOption option;
        void (tags::TagEditorModel::*set)(const QString&);
    };
    const QString text = QStringLiteral("TEXT");
    const std::array<TextField, 4> fields{{
        {QCommandLineOption({QStringLiteral("a"), QStringLiteral("artist")}, QString(), text),
         &tags::TagEditorModel::setArtist},
        {QCommandLineOption({QStringLiteral("t"), QStringLiteral("title")}, QString(), text),
         &tags::TagEditorModel::setTitle},
        {QCommandLineOption({QStringLiteral("A"), QStringLiteral("album")}, QString(), text),
         &tags::TagEditorModel::setAlbum},
        {QCommandLineOption({QStringLiteral("c"), QStringLiteral("comment")}, QString(), text),
         &tags::TagEditorModel::setComment},
    }};
    const QCommandLineOption yearOption({QStringLiteral("y"), QStringLiteral("year")}, QString(),
                                        QStringLiteral("N"));
    const QCommandLineOption genreOption({QStringLiteral("g"), QStringLiteral("genre")}, QString(),
                                         QStringLiteral("GENRE"));
    const QCommandLineOption trackOption({QStringLiteral("T"), QStringLiteral("track")}, QString(),
                                         QStringLiteral("N"));
    const QCommandLineOption removeOption(QStringLiteral("remove"));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"));
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    for (const TextField& field : fields)
        parser.addOption(field.option);
    parser.addOptions(
        {yearOption, genreOption, trackOption, removeOption, dryRunOption, jsonOption, helpOption});
    if (!parser.parse(QStringList{QStringLiteral("tunefold-cli")} + arguments))
        return UsageError(command, parser.errorText()).report(console_);
    if (parser.isSet(helpOption)) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    console_.setJson(parser.isSet(jsonOption));
    if (parser.positionalArguments().isEmpty())
        return UsageError(command, QStringLiteral("no FILE given")).report(console_);

    bool anyField = parser.isSet(yearOption) || parser.isSet(genreOption) || parser.isSet(trackOption);
    for (const TextField& field : fields)
        anyField = anyField || parser.isSet(field.option);
    const bool remove = parser.isSet(removeOption);
    const bool dryRun = parser.isSet(dryRunOption);
    if (remove && anyField)
        return UsageError(command, QStringLiteral("--remove takes no field options")).report(console_);
    if (!remove && !anyField)
        return UsageError(command, QStringLiteral("nothing to write; give a field option or --remove"))
            .report(console_);

    // Every value is checked before any file is touched.
    const auto refuse = [&](const QString& option, const QString& why) {
        return UsageError(command, QStringLiteral("--%1 refused: %2; no file was changed").arg(option, why))
            .report(console_);
    };
    for (const TextField& field : fields) {
        if (!parser.isSet(field.option))
            continue;
        const QString value = parser.value(field.option);
        const QString problem = tags::TagFieldRules::textProblem(value, tags::Id3v1Tag::kTextLength);
        if (!problem.isEmpty())
            return refuse(field.option.names().constLast(), problem);
    }
    std::optional<qint16> year;
    if (parser.isSet(yearOption)) {
        year = tags::TagFieldRules::yearOfText(parser.value(yearOption));
        if (!year)
            return refuse(QStringLiteral("year"),
                          QStringLiteral("'%1' is not one to four digits").arg(parser.value(yearOption)));
    }
    std::optional<qint16> genre;
    if (parser.isSet(genreOption)) {
        genre = tags::TagFieldRules::genreOf(parser.value(genreOption));
        if (!genre)
            return refuse(QStringLiteral("genre"),
                          QStringLiteral("'%1' is not in the genre table (names and numbers 0-100: see "
                                         "'tunefold-cli genres')")
                              .arg(parser.value(genreOption)));
    }
    std::optional<int> track;
    if (parser.isSet(trackOption)) {
        bool ok = false;
        track = parser.value(trackOption).toInt(&ok);
        if (!ok || *track < 0 || *track > 255)
            return refuse(
                QStringLiteral("track"),
                QStringLiteral("'%1' is not a number from 0 to 255").arg(parser.value(trackOption)));
    }

    const QString done = remove ? QStringLiteral("untagged") : QStringLiteral("tagged");
    const QString status =
        dryRun ? (remove ? QStringLiteral("would-untag") : QStringLiteral("would-tag")) : done;
    const QString failedStatus = dryRun ? QStringLiteral("would-fail") : QStringLiteral("failed");
    int written = 0;
    int failed = 0;
    // Every file is read and its values set before any is written: a value one of them cannot
    // hold refuses the whole call.
    std::vector<std::unique_ptr<tags::TagEditorModel>> models;
    for (const QString& path : parser.positionalArguments()) {
        auto& model = *models.emplace_back(std::make_unique<tags::TagEditorModel>());
        model.read(path);
        if (!model.headerLabels() || remove)
            continue;
        for (const TextField& field : fields) {
            if (parser.isSet(field.option))
                (model.*field.set)(parser.value(field.option));
        }
        if (year)
            model.setYear(*year);
        if (track)
            model.setTrack(*track);
        const tags::Mp3Info& info = model.component();
        // A track number takes the comment's last two bytes: a longer comment would drop it.
        if (info.track() > 0 && info.comment().size() > tags::Id3v1Tag::kShortCommentLength)
            return refuse(parser.isSet(fields[3].option) ? QStringLiteral("comment")
                                                         : QStringLiteral("track"),
                          QStringLiteral("%1: with track number %2 the comment holds at most %3 characters "
                                         "(--track 0 drops the track)")
                              .arg(Console::shown(path))
                              .arg(info.track())
                              .arg(tags::Id3v1Tag::kShortCommentLength));
    }

    for (std::size_t i = 0; i < models.size(); ++i) {
        const QString& path = parser.positionalArguments().at(static_cast<qsizetype>(i));
        tags::TagEditorModel& model = *models[i];
        const auto fail = [&](const QString& reason) {
            ++failed;
            report(path, failedStatus, QString(), reason);
        };
        if (!model.headerLabels()) {
            fail(model.readFailure());
            continue;
        }
        if (!remove && !model.id3v2Problem().isEmpty()) {
            fail(model.id3v2Problem());
            continue;
        }
        const QString which = model.id3v2()
                                  ? QStringLiteral("ID3v1 and ID3v2.%1").arg(model.id3v2()->version())
                                  : QStringLiteral("ID3v1");
        if (dryRun) {
            QFile file;
            if (const core::Result<> opened = core::files::open(file, path, QIODevice::ReadWrite); !opened) {
                fail(QStringLiteral("The file cannot be opened for writing: ") + opened.reason());
                continue;
            }
            ++written;
            report(path, status, which, QString());
            continue;
        }
        const core::Result<tags::TagFailure> result = remove ? model.remove() : model.saveKeepingGenre(genre);
        if (!result) {
            fail(result.reason());
            continue;
        }
        ++written;
        report(path, status, which, QString());
    }
    if (console_.json())
        console_.object(JsonRecord::summary(command, written, failed, 0));
    return failed > 0 ? 1 : 0;
}

} // namespace tf::cli
