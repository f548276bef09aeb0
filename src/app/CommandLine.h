#pragma once

#include <QString>
#include <QStringList>

namespace tf::app {

// The desktop program's own command line, read before the application object exists: --help
// (-h) and --version answer without a window or a display; the options Qt's application object
// takes (-platform, -style, -display, ... with one dash or two) pass on to it; an argument
// that is no option is accepted and left alone, as the program always has. Anything else
// starting with '-' is an unknown option.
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

    static CommandLine parse(int argc, const char* const* argv);

    Action action() const { return action_; }
    // Why the line cannot run: the unknown option and the way to --help.
    const QString& problem() const { return problem_; }
    // The platform list the line asks for with -platform ("" when none), and the X11 display
    // of -display ("" when none).
    const QString& platform() const { return platform_; }
    const QString& display() const { return display_; }

    // The text --help prints and --version's line.
    static QString helpText();
    static QString versionText();

private:
    Action action_ = Action::Run;
    QString problem_;
    QString platform_;
    QString display_;
};

} // namespace tf::app
