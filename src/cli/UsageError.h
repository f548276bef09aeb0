#pragma once

#include <QString>

namespace tf::cli {

class Console;

// A command line the tool cannot take: one line naming the problem and pointing to --help,
// exit status 2.
class UsageError
{
public:
    // command "" for the tool itself.
    UsageError(QString command, QString problem);
    int report(Console& console) const;

    static constexpr int kExitCode = 2;

private:
    QString command_;
    QString problem_;
};

} // namespace tf::cli
