#include "cli/TagCommand.h"

#include "cli/Console.h"
#include "cli/UsageError.h"
#include "tags/GenreTable.h"
#include "tags/Id3v1Tag.h"
#include "tags/TagEditorModel.h"
#include "tags/TagFieldRules.h"

#include <QCommandLineParser>
#include <QJsonObject>

#include <cstdio>

namespace tf::cli {

TagCommand::TagCommand(Console& console) : console_(console) {}

QString TagCommand::helpText()
{
    return QStringLiteral(
        "Usage: tunefold-cli tag [OPTION]... FILE\n"
        "Write the ID3v1 tag of an MP3 file as the tag editor saves it; fields left out keep what\n"
        "the tag holds.\n\n"
        "  -a, --artist TEXT     at most 30 characters of Windows-1252\n"
        "  -t, --title TEXT      at most 30 characters\n"
        "  -A, --album TEXT      at most 30 characters\n"
        "  -c, --comment TEXT    at most 30 characters (28 with a track number)\n"
        "  -y, --year N          one to four digits (0: no year)\n"
        "  -g, --genre GENRE     a name of the genre table (letter case not counting) or its\n"
        "                        number 0-100\n"
        "  -T, --track N         track number 1-255 (0: none)\n"
        "      --remove          remove the tag instead\n"
        "      --json            report as a JSON object\n"
        "  -h, --help            show this help and exit\n\n"
        "A value the tag cannot hold is refused and the file is left as it was.\n"
        "Exit status: 0 written, 1 the file cannot be written or is no MPEG audio, 2 usage error or\n"
        "a value refused.\n");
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
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    for (const TextField& field : fields)
        parser.addOption(field.option);
    parser.addOptions({yearOption, genreOption, trackOption, removeOption, jsonOption, helpOption});
    if (!parser.parse(QStringList{QStringLiteral("tunefold-cli")} + arguments))
        return UsageError(command, parser.errorText()).report(console_);
    if (parser.isSet(helpOption)) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    console_.setJson(parser.isSet(jsonOption));
    if (parser.positionalArguments().size() != 1)
        return UsageError(command, QStringLiteral("give exactly one FILE")).report(console_);
    const QString path = parser.positionalArguments().constFirst();

    bool anyField = parser.isSet(yearOption) || parser.isSet(genreOption) || parser.isSet(trackOption);
    for (const TextField& field : fields)
        anyField = anyField || parser.isSet(field.option);
    const bool remove = parser.isSet(removeOption);
    if (remove && anyField)
        return UsageError(command, QStringLiteral("--remove takes no field options")).report(console_);
    if (!remove && !anyField)
        return UsageError(command, QStringLiteral("nothing to write; give a field option or --remove"))
            .report(console_);

    // Every value is checked before the file is touched.
    const auto refuse = [&](const QString& option, const QString& why) {
        return UsageError(command, QStringLiteral("--%1 refused: %2; the file is unchanged").arg(option, why))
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
                                         "'tunefold-cli info')")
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

    tags::TagEditorModel model;
    model.read(path);
    if (!model.headerLabels()) {
        console_.error(QStringLiteral("tunefold-cli tag: ") + Console::shown(model.readFailure()));
        return 1;
    }
    core::Result<tags::TagFailure> written;
    if (remove) {
        written = model.remove();
    } else {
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
            return refuse(
                parser.isSet(fields[3].option) ? QStringLiteral("comment") : QStringLiteral("track"),
                QStringLiteral("with track number %1 the comment holds at most %2 characters (--track 0 "
                               "drops the track)")
                    .arg(info.track())
                    .arg(tags::Id3v1Tag::kShortCommentLength));
        // The genre as the editor's list would show it: the one given (a pick), else the tag's.
        QString shown;
        if (genre) {
            model.pickGenre();
            shown = tags::GenreTable::genreName(*genre);
        } else if (model.hasTag()) {
            shown = model.genreName();
        }
        written = model.save(shown);
    }
    if (!written) {
        console_.error(
            QStringLiteral("tunefold-cli tag: %1: %2").arg(Console::shown(path), written.reason()));
        return 1;
    }
    const QString done = remove ? QStringLiteral("removed") : QStringLiteral("written");
    if (console_.json())
        console_.object({{QStringLiteral("status"), done}, {QStringLiteral("file"), path}});
    else
        console_.result(QStringLiteral("tag %1: %2").arg(done, Console::shown(path)));
    return 0;
}

} // namespace tf::cli
