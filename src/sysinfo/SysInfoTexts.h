#pragma once

#include <QString>

// The fixed texts of the system-information services.
namespace tf::sysinfo::texts {

// Shown in a memory row when the figures cannot be read.
inline const QString kUnavailable = QStringLiteral("unavailable");
inline const QString kToolUnavailable = QStringLiteral("System Information Is Unavailable At This Time");
// The file a folder found at the folder location must hold.
inline const QString kToolFileName = QStringLiteral("MSINFO32.EXE");

} // namespace tf::sysinfo::texts
