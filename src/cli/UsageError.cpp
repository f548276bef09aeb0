/*
 * Formats a usage problem as one error line and returns 2; e.g. command "tag" with problem "no
 * FILE given" gives "tunefold-cli tag: no FILE given; see 'tunefold-cli tag --help'".
 */
#include "cli/UsageError.h"

#include "cli/Console.h"

namespace tf::cli {

UsageError::UsageError(QString command, QString problem)
    : command_(std::move(command)), problem_(std::move(problem))
{
}

int UsageError::report(Console& console) const
{
    const QString program =
        command_.isEmpty() ? QStringLiteral("tunefold-cli") : QStringLiteral("tunefold-cli ") + command_;
    console.error(QStringLiteral("%1: %2; see '%1 --help'").arg(program, problem_));
    return kExitCode;
}

} // namespace tf::cli
