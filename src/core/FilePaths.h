#pragma once

#include <QString>

// Small shared helpers of the main window's commands. Paths use '/' as separator.
namespace tf::core::paths {

// The text after the last '.' of the whole path (the scan does not stop at '/'), or "".
// Letter case is kept.
QString extension(const QString& path);

// The text after the last '/', the whole text if there is none, "" if it ends with '/'.
QString fileName(const QString& path);

// True only for an existing regular file (or a link to one) whose name does not start with
// '.', and never for a path holding '*' or '?' or naming a folder. Case-sensitive.
bool fileExists(const QString& path);

} // namespace tf::core::paths
