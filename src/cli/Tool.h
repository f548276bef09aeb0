#pragma once

#include <QStringList>

namespace tf::cli {

// tunefold-cli: picks the command from the arguments and runs it.
class Tool
{
public:
    // arguments without the program's name; returns the exit code.
    static int run(const QStringList& arguments);
    static QString helpText();
    static QString versionText();
};

} // namespace tf::cli
