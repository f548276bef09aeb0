#include "cli/Tool.h"

#include "cli/Console.h"
#include "cli/ConvertCommand.h"
#include "cli/InfoCommand.h"
#include "cli/StopSignals.h"
#include "cli/TagCommand.h"
#include "cli/UsageError.h"
#include "core/ProgramIdentity.h"
#include "tags/GenreTable.h"

namespace tf::cli {

QString Tool::helpText()
{
    return QStringLiteral(
        "Usage: tunefold-cli COMMAND [OPTION]... ARGUMENT...\n" TUNEFOLD_PROGRAM_TITLE
        " without a window: batch conversions and tags from a terminal\n"
        "or a script, with no display needed.\n\n"
        "Commands:\n"
        "  encode INPUT...   encode WAV files to MP3 (files, folders, .klt/.m3u projects, - for audio\n"
        "                    on standard input, --files-from for a list of names)\n"
        "  decode INPUT...   decode MP3 files to WAV\n"
        "  info FILE...      show an MP3 file's facts: duration, bitrate, mode, tags\n"
        "  tag FILE...       write or remove MP3 files' ID3v1 tags, and the ID3v2 fields changed\n"
        "  genres            list the genre table: number and name, one a line\n\n"
        "Options:\n"
        "  -h, --help        show this help and exit ('tunefold-cli COMMAND --help' for a command)\n"
        "      --version     show the program's name and version and exit\n\n"
        "Example: tunefold-cli encode --bitrate 128 ~/Music/recordings\n");
}

QString Tool::versionText()
{
    return QStringLiteral(TUNEFOLD_PROGRAM_TITLE "\n");
}

int Tool::run(const QStringList& arguments)
{
    Console console;
    const QString command = arguments.isEmpty() ? QString() : arguments.constFirst();
    const bool named = command == QLatin1String("encode") || command == QLatin1String("decode") ||
                       command == QLatin1String("info") || command == QLatin1String("tag") ||
                       command == QLatin1String("genres");
    const int code = runCommand(arguments, console);
    return console.endWith(code, named ? QStringLiteral("tunefold-cli ") + command
                                       : QStringLiteral("tunefold-cli"));
}

int Tool::runCommand(const QStringList& arguments, Console& console)
{
    if (arguments.isEmpty())
        return UsageError(QString(), QStringLiteral("no command given")).report(console);
    const QString& command = arguments.constFirst();
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        console.print(helpText());
        return 0;
    }
    if (command == QLatin1String("--version")) {
        console.print(versionText());
        return 0;
    }
    if (command == QLatin1String("encode") || command == QLatin1String("decode")) {
        StopSignals stop;
        ConvertCommand convert(command == QLatin1String("encode") ? ConvertCommand::Direction::Encode
                                                                  : ConvertCommand::Direction::Decode,
                               console, stop);
        return convert.run(rest);
    }
    if (command == QLatin1String("genres")) {
        if (!rest.isEmpty())
            return UsageError(command, QStringLiteral("takes no arguments")).report(console);
        const QStringList names = tags::GenreTable::fillGenreList();
        QString text;
        for (int number = 0; number < names.size(); ++number)
            text += QString::number(number) + QLatin1Char(' ') + names[number] + QLatin1Char('\n');
        console.print(text);
        return 0;
    }
    if (command == QLatin1String("info"))
        return InfoCommand(console).run(rest);
    if (command == QLatin1String("tag"))
        return TagCommand(console).run(rest);
    if (command.startsWith(QLatin1Char('-')))
        return UsageError(QString(), QStringLiteral("unknown option '%1'").arg(command)).report(console);
    return UsageError(QString(), QStringLiteral("unknown command '%1'").arg(command)).report(console);
}

} // namespace tf::cli
