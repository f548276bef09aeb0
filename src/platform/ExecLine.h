#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tf::platform {

// Splits a command line the way a desktop entry's Exec line is split: arguments are separated
// by spaces or tabs; double quotes group an argument, and inside them a backslash escapes
// '"', '`', '$' and '\'. Field codes (%f, %F, %u, %U, %i, %c, %k and the deprecated %d, %D, %n,
// %N, %v, %m) standing as an argument of their own are dropped, and "%%" gives '%'.
// Returns nothing for an unbalanced quote; an empty or blank line gives an empty list.
std::optional<QStringList> splitExecLine(const QString& line);

// One argument written so that splitExecLine() gives it back unchanged.
QString quoteExecArgument(const QString& argument);

} // namespace tf::platform
