#include "sysinfo/SystemInfoTool.h"

#include "core/FilePaths.h"
#include "sysinfo/SysInfoTexts.h"

namespace tf::sysinfo {

namespace {
// A value is delivered into a buffer of 1024 bytes with its terminating zero.
constexpr qsizetype kMaxValueBytes = 1023;
} // namespace

SystemInfoTool::SystemInfoTool(const platform::MachineLookup& lookup, platform::ProgramLauncher& launcher)
    : lookup_(lookup), launcher_(launcher)
{
}

bool SystemInfoTool::readKeyValue(const QString& keyName, const QString& subKeyRef, QString& keyVal) const
{
    const std::optional<platform::MachineValue> value = lookup_.read(keyName, subKeyRef);
    if (!value ||
        (value->type == platform::MachineValue::Text && value->text.toUtf8().size() > kMaxValueBytes)) {
        keyVal.clear();
        return false;
    }
    if (value->type == platform::MachineValue::Text)
        keyVal = value->text;
    else if (value->type == platform::MachineValue::Number)
        keyVal = QString::number(value->number);
    return true;
}

Result<> SystemInfoTool::startSystemInfoTool()
{
    const Result<> unavailable = Result<>::failure(texts::kToolUnavailable);
    QString command;
    if (readKeyValue(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue, command))
        return launcher_.startCommandLine(command) ? Result<>() : unavailable;

    QString folder;
    if (!readKeyValue(platform::kSystemToolFolderKey, platform::kSystemToolFolderValue, folder) ||
        folder.isEmpty())
        return unavailable;
    const QString tool = folder + QLatin1Char('/') + texts::kToolFileName;
    if (!paths::fileExists(tool))
        return unavailable;
    return launcher_.start(tool, {}) ? Result<>() : unavailable;
}

} // namespace tf::sysinfo
