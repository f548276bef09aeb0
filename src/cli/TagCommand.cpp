/*
 * Implements the tag command in three passes: the options are parsed and each value checked, every
 * file is read into its own TagEditorModel and the text fields are checked against the ID3v1
 * limits of files without an ID3v2 tag, and only then is each file written, stripped or, under
 * --dry-run, just opened for writing. report turns each file's outcome into a text line or a JSON
 * record through the shared Console. A refusal in the first two passes exits with status 2 before
 * any write; failures in the last pass are counted and give status 1.
 */
#include "cli/TagCommand.h"

#include "cli/Console.h"
#include "cli/JsonRecord.h"
#include "cli/OptionParser.h"
#include "cli/UsageError.h"
#include "core/FileAccess.h"
#include "tags/GenreTable.h"
#include "tags/Id3v1Tag.h"
#include "tags/TagEditorModel.h"
#include "tags/TagFieldRules.h"

#include <QFile>
#include <QJsonObject>

#include <array>
#include <memory>
#include <vector>

namespace tf::cli {

TagCommand::TagCommand(Console& console) : console_(console) {}

QString TagCommand::helpText()
{
    return QStringLiteral("Usage: tunefold-cli tag [OPTION]... FILE...\n"
                          "Write the ID3v1 tag of MP3 files as the tag editor saves it; fields left out\n"
                          "keep what the tag holds. A file that starts with an ID3v2 tag (the tag players\n"
                          "show) gets the fields given in that tag too, whole, its other frames\n"
                          "(pictures, lyrics...) kept byte for byte; a file without one gets none unless\n"
                          "--id3v2 asks. A file without an ID3v1 tag but with an ID3v2 tag starts from\n"
                          "the ID3v2 tag's fields; a new tag has no genre (255) unless one is given. Both\n"
                          "tags are written in one go, or neither.\n"
                          "\n"
                          "  -a, --artist TEXT     the ID3v1 tag keeps 30 characters of Windows-1252\n"
                          "                        (others as ?); a longer text or other characters need\n"
                          "                        an ID3v2 tag\n"
                          "  -t, --title TEXT      as --artist\n"
                          "  -A, --album TEXT      as --artist\n"
                          "  -c, --comment TEXT    as --artist (the ID3v1 tag keeps 28 beside a track\n"
                          "                        number)\n"
                          "  -y, --year N          one to four digits (0: no year)\n"
                          "  -g, --genre GENRE     a name of the genre table (letter case not counting)\n"
                          "                        or its number 0-100\n"
                          "  -n, --track N         track number 1-255 (0: none)\n"
                          "      --id3v2           give a file without an ID3v2 tag a new ID3v2.3 tag\n"
                          "                        for the fields\n"
                          "      --remove          remove the ID3v1 tag instead (an ID3v2 tag stays)\n"
                          "      --dry-run         show what would be written; touch nothing\n"
                          "      --json            one JSON object a file, then a summary\n"
                          "  -h, --help            show this help and exit\n"
                          "\n"
                          "A value that no tag of a file can hold whole is refused and every file is\n"
                          "left as it was. Exit status: 0 every file written, 1 a file cannot be written\n"
                          "or is no MPEG audio, 2 usage error or a value refused.\n");
}

// In text form the line is chosen by status: "tagged" and "would-tag" show the detail (which tags)
// after the name, while "untagged", "unchanged" and any other status show the name alone, the last
// one falling to "would remove the tag". A non-empty reason takes precedence over the status and
// goes to standard error.
void TagCommand::report(const QString& path, const QString& status, const QString& detail,
                        const QString& reason)
{
    // A file that fails is named on standard error in every form.
    const QString problem = QStringLiteral("tunefold-cli tag: %1: %2").arg(Console::shown(path), reason);
    if (console_.json()) {
        const QJsonObject record = JsonRecord::file(QStringLiteral("tag"), path, status, QString(), reason);
        if (reason.isEmpty())
            console_.object(record);
        else
            console_.problem(problem, record);
        return;
    }
    if (!reason.isEmpty()) {
        console_.error(problem);
        return;
    }
    QString line;
    if (status == QLatin1String("tagged"))
        line = QStringLiteral("tag written: %1 (%2)");
    else if (status == QLatin1String("untagged"))
        line = QStringLiteral("tag removed: %1");
    else if (status == QLatin1String("unchanged"))
        line = QStringLiteral("no ID3v1 tag to remove: %1");
    else if (status == QLatin1String("would-tag"))
        line = QStringLiteral("would write the tag: %1 (%2)");
    else
        line = QStringLiteral("would remove the tag: %1");
    // Only the tagged and would-tag lines hold a %2 for the detail; the others are given the path
    // alone.
    console_.result(line.contains(QLatin1String("%2")) ? line.arg(Console::shown(path), detail)
                                                       : line.arg(Console::shown(path)));
}

int TagCommand::run(const QStringList& arguments)
{
    const QString command = QStringLiteral("tag");
    // One text option: change points at the matching member of TagChanges, so the loops below set
    // and check the four text fields the same way through given.*change.
    struct TextField
    {
        QString option; // its long name
        char letter;
        std::optional<QString> tags::TagChanges::*change;
    };
    const std::array<TextField, 4> fields{{
        {QStringLiteral("artist"), 'a', &tags::TagChanges::artist},
        {QStringLiteral("title"), 't', &tags::TagChanges::title},
        {QStringLiteral("album"), 'A', &tags::TagChanges::album},
        {QStringLiteral("comment"), 'c', &tags::TagChanges::comment},
    }};
    const QString yearOption = QStringLiteral("year");
    const QString genreOption = QStringLiteral("genre");
    const QString trackOption = QStringLiteral("track");
    const QString id3v2Option = QStringLiteral("id3v2");
    const QString removeOption = QStringLiteral("remove");
    const QString dryRunOption = QStringLiteral("dry-run");
    const QString jsonOption = QStringLiteral("json");
    const QString helpOption = QStringLiteral("help");
    // The four text options are added from fields, so their names and letters come from that one
    // table.
    QList<OptionParser::Option> accepted;
    for (const TextField& field : fields)
        accepted.append({field.option, field.letter, true});
    // The track's short name is -n, as id3v2 tools have it: -T is --files-from elsewhere.
    accepted += {{yearOption, 'y', true},
                 {genreOption, 'g', true},
                 {trackOption, 'n', true},
                 {id3v2Option},
                 {removeOption},
                 {dryRunOption},
                 {jsonOption},
                 {helpOption, 'h'}};
    OptionParser parser(accepted);
    if (!parser.parse(arguments))
        return UsageError(command, parser.errorText()).report(console_);
    // Help is answered before --json is read or a file is required, so "tag --help" needs nothing
    // else.
    if (parser.isSet(helpOption)) {
        console_.print(helpText());
        return 0;
    }
    console_.setJson(parser.isSet(jsonOption));
    if (parser.positionalArguments().isEmpty())
        return UsageError(command, QStringLiteral("no FILE given")).report(console_);

    // anyField is true when any of the seven field options is set, the four text options included.
    bool anyField = parser.isSet(yearOption) || parser.isSet(genreOption) || parser.isSet(trackOption);
    for (const TextField& field : fields)
        anyField = anyField || parser.isSet(field.option);
    const bool remove = parser.isSet(removeOption);
    const bool dryRun = parser.isSet(dryRunOption);
    const bool makeId3v2 = parser.isSet(id3v2Option);
    // Example: "--remove --year 2000" or "--remove --id3v2" is a usage error, and so is a call
    // with neither a field option nor --remove.
    if (remove && (anyField || makeId3v2))
        return UsageError(command, QStringLiteral("--remove takes no field options")).report(console_);
    if (!remove && !anyField)
        return UsageError(command, QStringLiteral("nothing to write; give a field option or --remove"))
            .report(console_);

    // Every value is checked before any file is touched.
    const auto refuse = [&](const QString& option, const QString& why) {
        return UsageError(command, QStringLiteral("--%1 refused: %2; no file was changed").arg(option, why))
            .report(console_);
    };
    tags::TagChanges given;
    for (const TextField& field : fields) {
        // Only options that were given are set; any other member of given stays empty.
        if (parser.isSet(field.option))
            given.*field.change = parser.value(field.option);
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
        // lookup takes a name of the table or its number, and nullopt (neither) is refused; the
        // genre is kept apart from given and passed to write on its own.
        genre = tags::GenreTable::lookup(parser.value(genreOption));
        if (!genre)
            return refuse(QStringLiteral("genre"),
                          QStringLiteral("'%1' is not in the genre table (names and numbers 0-100: see "
                                         "'tunefold-cli genres')")
                              .arg(parser.value(genreOption)));
    }
    if (parser.isSet(trackOption)) {
        bool ok = false;
        // toInt sets ok to false for text such as "5a"; "256" and "-1" parse but lie outside
        // 0-255, so both are refused.
        given.track = parser.value(trackOption).toInt(&ok);
        if (!ok || *given.track < 0 || *given.track > 255)
            return refuse(
                QStringLiteral("track"),
                QStringLiteral("'%1' is not a number from 0 to 255").arg(parser.value(trackOption)));
    }
    if (year)
        given.year = *year;

    // status for each file that succeeds: tagged, untagged, would-tag or would-untag; failedStatus
    // marks failures, would-fail under --dry-run.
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
        // A file that cannot be read is skipped here and reported as failed in the next loop;
        // --remove writes no text, so there is nothing to check.
        if (!model.headerLabels() || remove)
            continue;
        // Without an ID3v2 tag to hold a text whole, the ID3v1 tag must hold it as given.
        if (model.id3v2() || makeId3v2)
            continue;
        // The room for the comment depends on the track the file will end with: the given track,
        // or else the one it holds.
        const int track = given.track.value_or(model.fields().track);
        for (const TextField& field : fields) {
            if (!(given.*field.change))
                continue;
            const bool comment = field.change == &tags::TagChanges::comment;
            const int length =
                comment ? tags::TagFieldRules::commentLength(track) : tags::Id3v1Tag::kTextLength;
            QString problem = tags::TagFieldRules::textProblem(*(given.*field.change), length);
            if (problem.isEmpty())
                continue;
            // Example: a file holding track 5 and a 29-character --comment: 29 fits
            // Id3v1Tag::kTextLength (30 characters by the help) but not the shorter comment beside
            // a track, so the message adds "beside track number 5" and the --track 0 hint.
            if (comment && track > 0 && given.comment->size() <= tags::Id3v1Tag::kTextLength)
                problem += QStringLiteral(" beside track number %1 (--track 0 drops the track)").arg(track);
            // The first such value refuses the whole call with status 2, so no file in the list is
            // written, not even one that could hold the value.
            return refuse(field.option,
                          QStringLiteral("%1: %2, and the file has no ID3v2 tag to hold it whole (--id3v2 "
                                         "makes one)")
                              .arg(Console::shown(path), problem));
        }
    }

    for (std::size_t i = 0; i < models.size(); ++i) {
        // Once the reader of standard output has gone, the remaining files are left untouched and
        // the exit code is Console::kReaderGoneExit.
        if (console_.readerGone())
            return Console::kReaderGoneExit;
        // models were filled in the order of the positional arguments, so index i names the same
        // file in both.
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
        // id3v2Problem blocks writing only; --remove touches the ID3v1 tag alone and goes on.
        if (!remove && !model.id3v2Problem().isEmpty()) {
            fail(model.id3v2Problem());
            continue;
        }
        const QString which = model.id3v2()
                                  ? QStringLiteral("ID3v1 and ID3v2.%1").arg(model.id3v2()->version())
                              : makeId3v2 ? QStringLiteral("ID3v1 and a new ID3v2.3")
                                          : QStringLiteral("ID3v1");
        // Removing from a file without a tag counts as a success with status "unchanged", under
        // --dry-run too.
        if (remove && !model.hasTag()) {
            ++written;
            report(path, QStringLiteral("unchanged"), which, QString());
            continue;
        }
        if (dryRun) {
            QFile file;
            // The dry run opens the file read-write to show whether a real run could write it; the
            // QFile closes when the block ends, and nothing is written.
            if (const core::Result<> opened = core::files::open(file, path, QIODevice::ReadWrite); !opened) {
                fail(QStringLiteral("The file cannot be opened for writing: ") + opened.reason());
                continue;
            }
            ++written;
            report(path, status, which, QString());
            continue;
        }
        // write receives the text, year and track changes in given, the genre separately, and
        // whether --id3v2 was given.
        const core::Result<tags::TagFailure> result =
            remove ? model.remove(tags::TagEditorModel::Removal::Id3v1Tag)
                   : model.write(given, genre, makeId3v2);
        if (!result) {
            fail(result.reason());
            continue;
        }
        ++written;
        report(path, status, which, QString());
    }
    if (console_.json())
        console_.object(JsonRecord::summary(command, written, failed, 0));
    // A gone reader takes precedence over failures: kReaderGoneExit even when files failed, then 1
    // if any file failed, otherwise 0.
    return console_.readerGone() ? Console::kReaderGoneExit : failed > 0 ? 1 : 0;
}

} // namespace tf::cli
