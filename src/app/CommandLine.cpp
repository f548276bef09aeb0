/*
 * Reads the desktop program's argv in one pass. Help and version end the scan at once. Qt's
 * options, with one dash or two and a value after '=' or in the next argument, are stepped over,
 * and only the -platform and -display values are kept. Every other argument becomes a file. File
 * names stay as the bytes the line gave until they are made absolute against the working folder.
 * That folder is fetched from the process only when a file needs it and none was passed in. The
 * first unknown option stops the scan and keeps the files gathered before it.
 */
#include "app/CommandLine.h"

#include "core/FileNameBytes.h"
#include "core/ProgramIdentity.h"

#include <QFile>

#include <array>
#include <filesystem>

namespace tf::app {

namespace {

// The options of Qt's application objects (QCoreApplication, QGuiApplication and its platform
// plugins, QApplication), with or without a value of their own.
constexpr std::array kQtOptionsWithValue{"platform",
                                         "platformpluginpath",
                                         "platformtheme",
                                         "plugin",
                                         "qwindowgeometry",
                                         "geometry",
                                         "qwindowtitle",
                                         "title",
                                         "qwindowicon",
                                         "icon",
                                         "session",
                                         "display",
                                         "name",
                                         "style",
                                         "stylesheet",
                                         "visual",
                                         "qmljsdebugger",
                                         "fontengine",
                                         "dialogs"};
// Flags take no value, so a flag written with '=value' fails the check in parse and counts as
// unknown.
constexpr std::array kQtFlags{"reverse",     "testability", "nograb",  "dograb",
                              "widgetcount", "sync",        "darkmode"};

// An exact, case-sensitive match of name against the entries of either array above.
template <typename List> bool listed(const List& list, const QString& name)
{
    for (const char* entry : list) {
        if (name == QLatin1String(entry))
            return true;
    }
    return false;
}

// The process's current folder as native bytes, or empty when it cannot be read; an empty folder
// makes absoluteName give up every relative name.
QByteArray processWorkingFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? QByteArray() : QByteArray::fromStdString(folder.native());
}

// The absolute form of a name, without "." parts or repeated separators; ".." stays, as only
// the file system knows where it leads past a link. Empty when there is none.
QByteArray absoluteName(const QByteArray& name, const QByteArray& workingFolder)
{
    const bool relative = !name.startsWith('/');
    // A relative name needs an absolute folder to hang from, otherwise nothing is returned and
    // addFile drops the name.
    if (relative && !workingFolder.startsWith('/'))
        return {};
    QByteArray absolute;
    const QByteArray whole = relative ? workingFolder + '/' + name : name;
    // Rebuilds the path part by part, leaving out the empty parts that come from '//' or the
    // leading '/', and the '.' parts. For example, folder /home/a and name ./b//c.wav give
    // /home/a/b/c.wav.
    for (const QByteArray& part : whole.split('/')) {
        if (!part.isEmpty() && part != ".")
            absolute += '/' + part;
    }
    // The root alone leaves nothing to join, and a trailing '/' marks a folder, so both end in
    // '/'. For example, '/./' gives '/' and '/tmp/' gives '/tmp/'.
    if (absolute.isEmpty() || whole.endsWith('/'))
        absolute += '/';
    return absolute;
}

} // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv, QByteArray workingFolder)
{
    CommandLine line;
    bool optionsEnded = false;
    // Builds the name from the raw argv bytes, not from the decoded QString. The working folder is
    // looked up only when a file comes and the folder is still empty.
    const auto addFile = [&](const char* arg) {
        if (workingFolder.isEmpty())
            workingFolder = processWorkingFolder();
        if (const QByteArray name = absoluteName(QByteArray(arg), workingFolder); !name.isEmpty())
            line.files_.append(core::fileNames::fromBytes(name));
    };
    for (int i = 1; i < argc; ++i) {
        // Decoded only to be compared with option names; a file is added from argv[i] itself.
        const QString arg = QFile::decodeName(argv[i]);
        // A lone '-' is a file name. So is anything after '--', and anything not starting with
        // '-'.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            addFile(argv[i]);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Help and version return at once, so later arguments, unknown options among them, are
        // never looked at.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            line.action_ = Action::Help;
            return line;
        }
        if (arg == QLatin1String("--version")) {
            line.action_ = Action::Version;
            return line;
        }
        // Qt takes -option and --option alike, and -option=value for some.
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        QString value;
        bool hasValue = false;
        // For example, '--platform=xcb' gives name 'platform' and value 'xcb', while '-style'
        // gives name 'style' with no value yet.
        if (const int equals = name.indexOf(QLatin1Char('=')); equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
            hasValue = true;
        }
        if (listed(kQtOptionsWithValue, name)) {
            // Without '=', the next argument is taken as the value whatever it looks like, even
            // '--' or a file name. At the end of the line the option keeps an empty value.
            if (!hasValue && i + 1 < argc) {
                value = QFile::decodeName(argv[++i]);
                hasValue = true;
            }
            // Of the options with a value, only these two are stored; a repeated one keeps its
            // last value.
            if (name == QLatin1String("platform"))
                line.platform_ = value;
            else if (name == QLatin1String("display"))
                line.display_ = value;
            continue;
        }
        if (listed(kQtFlags, name) && !hasValue)
            continue;
        // The whole argument, dashes and any '=value' included, goes into the message, and the
        // arguments after it are not read.
        line.action_ = Action::Unknown;
        line.problem_ = QStringLiteral("tunefold: unknown option '%1'; see 'tunefold --help'").arg(arg);
        return line;
    }
    return line;
}

QString CommandLine::helpText()
{
    // TUNEFOLD_PROGRAM_TITLE must be a string literal, as it is joined to the neighbouring
    // literals at compile time.
    return QStringLiteral(
        "Usage: tunefold [OPTION]... [FILE]...\n" TUNEFOLD_PROGRAM_TITLE
        ": a desktop audio workbench. Gather WAV and MP3 files into a project,\n"
        "play them, encode WAV to MP3 and decode MP3 to WAV, view and edit an MP3 file's ID3v1 tag.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the program's name and version and exit\n"
        "\n"
        "Each WAV or MP3 FILE is added to the project list as Add adds it (files already in\n"
        "the list are left out); a project file (.klt) or playlist (.m3u) is opened as the\n"
        "project first (of several, the last). When the program runs already, the files go\n"
        "to the running program, which adds them and comes to the front. After \"--\" every\n"
        "argument is a FILE, also one that begins with '-'.\n"
        "\n"
        "Qt's own options (-platform NAME, -style NAME, -display DISPLAY, ...) are taken as well.\n"
        "The program needs a display (X11 or Wayland). For batch work without one, and from\n"
        "scripts, use tunefold-cli (see 'tunefold-cli --help').\n");
}

QString CommandLine::versionText()
{
    // The same title macro that starts the second line of helpText, followed by a line end.
    return QStringLiteral(TUNEFOLD_PROGRAM_TITLE "\n");
}

} // namespace tf::app
