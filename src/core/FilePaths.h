#pragma once

#include <QString>
#include <QStringList>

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

// Splits text at separator (exact comparison) into parts, appended to 'parts' in order.
// A separator at the very end gives no extra empty part; an empty text gives one empty part.
// Returns the number of parts. The separator must not be empty.
int splitText(const QString& text, const QString& separator, QStringList& parts);

} // namespace tf::core::paths
