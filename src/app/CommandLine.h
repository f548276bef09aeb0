#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tf::app {

// The desktop program's own command line, read before the application object exists: --help
// (-h) and --version answer without a window or a display; the options Qt's application object
// takes (-platform, -style, -display, ... with one dash or two) pass on to it; every argument
// that is no option (and every one after "--") names a file to open. Anything else starting
// with '-' is an unknown option.
class CommandLine
{
public:
    enum class Action
    {
        Run,
        Help,
        Version,
        Unknown, // problem() names it
    };

    // workingFolder: the bytes of the folder relative file names are taken from (the
    // process's own when empty).
    static CommandLine parse(int argc, const char* const* argv, QByteArray workingFolder = {});

    Action action() const { return action_; }
    // Why the line cannot run: the unknown option and the way to --help.
    const QString& problem() const { return problem_; }
    // The platform list the line asks for with -platform ("" when none), and the X11 display
    // of -display ("" when none).
    const QString& platform() const { return platform_; }
    const QString& display() const { return display_; }
    // The files named, in order, as absolute names made from the bytes the line gave
    // (core::fileNames), with "." parts and repeated '/' left out. A relative name is left
    // out when the working folder cannot be found.
    const QStringList& files() const { return files_; }

    // The text --help prints and --version's line.
    static QString helpText();
    static QString versionText();

private:
    Action action_ = Action::Run;
    QString problem_;
    QString platform_;
    QString display_;
    QStringList files_;
};

} // namespace tf::app
