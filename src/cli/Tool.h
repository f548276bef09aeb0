#pragma once

#include <QStringList>

namespace tf::cli {

class Console;

// tunefold-cli: picks the command from the arguments and runs it.
class Tool
{
public:
    // arguments without the program's name; returns the exit code. What cannot be written to
    // standard output fails the command (1, with the system's reason); a reader of standard
    // output that has gone ends it without a word (141).
    static int run(const QStringList& arguments);
    static QString helpText();
    static QString genresHelpText();
    static QString versionText();

private:
    static int runCommand(const QStringList& arguments, Console& console);
};

} // namespace tf::cli
