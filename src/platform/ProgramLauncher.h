#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace tf::platform {

// Starts programs detached from this one, without a shell: the program and its arguments are
// passed as they are. The started program outlives this one; nothing waits for it.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;

    // Starts program (a path, or a name looked up in $PATH) with arguments; on failure the
    // reason says why it did not start.
    virtual core::Result<> start(const QString& program, const QStringList& arguments) = 0;

    // Starts a command line split as a desktop entry's Exec line (see splitExecLine()): the
    // first part is the program. An empty line or an unbalanced quote starts nothing.
    core::Result<> startCommandLine(const QString& commandLine);
};

} // namespace tf::platform
