#pragma once

#include "core/Result.h"
#include "platform/MachineLookup.h"
#include "platform/ProgramLauncher.h"

#include <QString>

namespace tf::sysinfo {

// Finds and starts the operating system's system-information tool.
class SystemInfoTool
{
public:
    // Both must outlive this object.
    SystemInfoTool(const platform::MachineLookup& lookup, platform::ProgramLauncher& launcher);

    // Reads one machine-wide value as text. Text is taken as it stands; a number gives its
    // decimal digits; a value of another type reads as "" and still counts as read. A missing
    // key or value, or one longer than 1023 bytes, fails (with "" as its value).
    core::Result<core::Failure, QString> readKeyValue(const QString& keyName, const QString& subKeyRef) const;

    // Asks the command location first; when that has nothing, the folder location, whose
    // folder must hold the file "MSINFO32.EXE". The command is split as a desktop entry's Exec
    // line; a file found in the folder is started as it is. Any failure on the way, an empty
    // command included, fails with the message "System Information Is Unavailable At This Time"
    // as its reason.
    core::Result<> startSystemInfoTool();

private:
    const platform::MachineLookup& lookup_;
    platform::ProgramLauncher& launcher_;
};

} // namespace tf::sysinfo
