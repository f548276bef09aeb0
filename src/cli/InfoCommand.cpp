#include "cli/InfoCommand.h"

#include "cli/Console.h"
#include "cli/Id3v2Report.h"
#include "cli/UsageError.h"
#include "tags/HeaderFormat.h"
#include "tags/TagEditorModel.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QLocale>

#include <cstdio>

namespace tf::cli {

InfoCommand::InfoCommand(Console& console) : console_(console) {}

QString InfoCommand::helpText()
{
    return QStringLiteral(
        "Usage: tunefold-cli info [OPTION]... FILE...\n"
        "Show what the tag editor shows for each MP3 file: the MPEG layer, sampling frequency,\n"
        "original, copyright and error-protection flags and bitrate of its first frame, and the\n"
        "fields of its ID3v1 tag with the genre's name, and those of its ID3v2 tag.\n\n"
        "      --json   one JSON object a file\n"
        "  -h, --help   show this help and exit\n\n"
        "Exit status: 0 all files read, 1 a file is no MPEG audio or cannot be read, 2 usage error.\n");
}

int InfoCommand::run(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOptions({jsonOption, helpOption});
    if (!parser.parse(QStringList{QStringLiteral("tunefold-cli")} + arguments))
        return UsageError(QStringLiteral("info"), parser.errorText()).report(console_);
    if (parser.isSet(helpOption)) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.positionalArguments().isEmpty())
        return UsageError(QStringLiteral("info"), QStringLiteral("no FILE given")).report(console_);
    console_.setJson(parser.isSet(jsonOption));

    int failed = 0;
    bool first = true;
    for (const QString& path : parser.positionalArguments()) {
        tags::TagEditorModel model;
        model.read(path);
        const std::optional<QStringList> labels = model.headerLabels(QLocale::system());
        if (!labels) {
            ++failed;
            if (console_.json())
                console_.object(
                    {{QStringLiteral("file"), path}, {QStringLiteral("error"), model.readFailure()}});
            else
                console_.error(QStringLiteral("tunefold-cli info: ") + Console::shown(model.readFailure()));
            continue;
        }
        const tags::Mp3Info& info = model.component();
        if (console_.json()) {
            QJsonObject object{{QStringLiteral("file"), path},
                               {QStringLiteral("layer"), info.layer().toInt()},
                               {QStringLiteral("sample_rate"), info.sampleRate()},
                               {QStringLiteral("original"), info.original()},
                               {QStringLiteral("copyright"), info.copyright()},
                               {QStringLiteral("error_protection"), info.protection()},
                               {QStringLiteral("bitrate"), info.bitrate()}};
            if (model.hasTag()) {
                object.insert(QStringLiteral("tag"),
                              QJsonObject{{QStringLiteral("title"), info.title()},
                                          {QStringLiteral("artist"), info.artist()},
                                          {QStringLiteral("album"), info.album()},
                                          {QStringLiteral("year"), info.year()},
                                          {QStringLiteral("comment"), info.comment()},
                                          {QStringLiteral("track"), info.track()},
                                          {QStringLiteral("genre"), info.genre()},
                                          {QStringLiteral("genre_name"), model.genreName()}});
            } else {
                object.insert(QStringLiteral("tag"), QJsonValue::Null);
            }
            Id3v2Report::addTo(object, model);
            console_.object(object);
            continue;
        }
        QStringList lines;
        if (!first)
            lines << QString();
        first = false;
        lines << Console::shown(path);
        for (const QString& label : *labels)
            lines << QStringLiteral("  ") + label;
        if (model.hasTag()) {
            lines << QStringLiteral("  Title: ") + Console::shown(info.title())
                  << QStringLiteral("  Artist: ") + Console::shown(info.artist())
                  << QStringLiteral("  Album: ") + Console::shown(info.album())
                  << QStringLiteral("  Year: ") + QString::number(info.year())
                  << QStringLiteral("  Comment: ") + Console::shown(info.comment())
                  << QStringLiteral("  Track: ") + QString::number(info.track())
                  << QStringLiteral("  Genre: %1 (%2)").arg(model.genreName()).arg(info.genre());
        } else {
            lines << QStringLiteral("  Tag: none");
        }
        lines << Id3v2Report::lines(model);
        console_.result(lines.join(QLatin1Char('\n')));
    }
    return failed > 0 ? 1 : 0;
}

} // namespace tf::cli
