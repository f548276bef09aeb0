/*
 * Dispatches on the tool's first argument: tool options when it starts with '-', otherwise a
 * command name that selects a command class or the built-in genres listing. run wraps the dispatch
 * so that Console::endWith sees every exit code together with the program name to use in its
 * messages. encode, decode and gain each get a StopSignals for the length of their run, and its
 * destructor sets the three signals back to their default action.
 */
#include "cli/Tool.h"

#include "cli/Console.h"
#include "cli/ConvertCommand.h"
#include "cli/GainCommand.h"
#include "cli/InfoCommand.h"
#include "cli/OptionParser.h"
#include "cli/StopSignals.h"
#include "cli/TagCommand.h"
#include "cli/UsageError.h"
#include "core/ProgramIdentity.h"
#include "tags/GenreTable.h"

namespace tf::cli {

QString Tool::helpText()
{
    // TUNEFOLD_PROGRAM_TITLE is a string-literal macro joined to the text at compile time.
    return QStringLiteral("Usage: tunefold-cli COMMAND [OPTION]... ARGUMENT...\n" TUNEFOLD_PROGRAM_TITLE
                          " without a window: batch conversions and tags from a\n"
                          "terminal or a script, with no display needed.\n"
                          "\n"
                          "Commands:\n"
                          "  encode INPUT...   encode WAV files to MP3 (files, folders, .klt/.m3u/.m3u8\n"
                          "                    projects, - for audio on standard input, --files-from\n"
                          "                    for a list of names)\n"
                          "  decode INPUT...   decode MP3 files to WAV\n"
                          "  info FILE...      show an MP3 file's facts: duration, bitrate, mode, tags\n"
                          "  tag FILE...       write or remove MP3 files' ID3v1 tags, and the ID3v2\n"
                          "                    fields changed\n"
                          "  gain FILE|DIR...  measure MP3 files' loudness and write ReplayGain 2.0 tags\n"
                          "  genres            list the genre table: number and name, one a line\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help        show this help and exit ('tunefold-cli COMMAND --help'\n"
                          "                    for a command)\n"
                          "      --version     show the program's name and version and exit\n"
                          "\n"
                          "Long options may be shortened to a prefix no other option shares, and short\n"
                          "options bundled (-qj2); -- ends the options.\n"
                          "\n"
                          "Example: tunefold-cli encode --bitrate 128 ~/Music/recordings\n");
}

QString Tool::genresHelpText()
{
    return QStringLiteral("Usage: tunefold-cli genres\n"
                          "List the genre table: each number and its name, one a line; the names and\n"
                          "numbers that 'tunefold-cli tag --genre' takes.\n\n"
                          "  -h, --help   show this help and exit\n\n"
                          "Exit status: 0 listed, 1 standard output could not be written, 2 usage error.\n");
}

QString Tool::versionText()
{
    return QStringLiteral(TUNEFOLD_PROGRAM_TITLE "\n");
}

int Tool::run(const QStringList& arguments)
{
    Console console;
    const QString command = arguments.isEmpty() ? QString() : arguments.constFirst();
    // The name handed to endWith is "tunefold-cli COMMAND" for encode, decode, info, tag and
    // genres, and plain "tunefold-cli" for gain, for an unknown command or when there is none.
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
    // A lone "-" is not taken as an option: it falls through to the command checks and ends as an
    // unknown command.
    if (command.startsWith(QLatin1Char('-')) && command != QLatin1String("-")) {
        // The whole argument list is parsed, so "tunefold-cli -h" prints the help; main answers a
        // lone, exactly spelled --version before this module loads, so --version reaches here only
        // together with other arguments or in another spelling.
        OptionParser parser({{QStringLiteral("help"), 'h'}, {QStringLiteral("version")}});
        if (!parser.parse(arguments))
            return UsageError(QString(), parser.errorText()).report(console);
        if (parser.isSet(QStringLiteral("help"))) {
            console.print(helpText());
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            console.print(versionText());
            return 0;
        }
        // Reached when the parse succeeds but neither --help nor --version is set.
        return UsageError(QString(), QStringLiteral("the command comes first")).report(console);
    }
    if (command == QLatin1String("encode") || command == QLatin1String("decode")) {
        // ConvertCommand takes console and stop by reference, and both outlive its run.
        StopSignals stop;
        ConvertCommand convert(command == QLatin1String("encode") ? ConvertCommand::Direction::Encode
                                                                  : ConvertCommand::Direction::Decode,
                               console, stop);
        return convert.run(rest);
    }
    if (command == QLatin1String("genres")) {
        OptionParser parser({{QStringLiteral("help"), 'h'}});
        if (!parser.parse(rest))
            return UsageError(command, parser.errorText()).report(console);
        if (parser.isSet(QStringLiteral("help"))) {
            console.print(genresHelpText());
            return 0;
        }
        if (!parser.positionalArguments().isEmpty())
            return UsageError(command, QStringLiteral("takes no arguments")).report(console);
        // Each name's number is its index in the list, so the first line reads "0 " followed by
        // the first name.
        const QStringList names = tags::GenreTable::fillGenreList();
        QString text;
        for (int number = 0; number < names.size(); ++number)
            text += QString::number(number) + QLatin1Char(' ') + names[number] + QLatin1Char('\n');
        // All lines go out in one print call once the whole text is built.
        console.print(text);
        return 0;
    }
    if (command == QLatin1String("info"))
        return InfoCommand(console).run(rest);
    if (command == QLatin1String("tag"))
        return TagCommand(console).run(rest);
    if (command == QLatin1String("gain")) {
        StopSignals stop;
        return GainCommand(console, stop).run(rest);
    }
    // Example: "tunefold-cli play" reports "unknown command 'play'" with exit status 2.
    return UsageError(QString(), QStringLiteral("unknown command '%1'").arg(command)).report(console);
}

} // namespace tf::cli
