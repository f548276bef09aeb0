/*
 * Starts the system-information tool from two machine-wide values read through MachineLookup: a
 * command line first, then a folder holding the tool's file. readKeyValue turns each value into
 * text or into a failure with a reason. startSystemInfoTool gives every failed path the same
 * unavailable reason, so the caller has one message to show.
 */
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

core::Result<core::Failure, QString> SystemInfoTool::readKeyValue(const QString& keyName,
                                                                  const QString& subKeyRef) const
{
    using Read = core::Result<core::Failure, QString>;
    const std::optional<platform::MachineValue> value = lookup_.read(keyName, subKeyRef);
    // The reason names the key and the value; startSystemInfoTool does not pass it on.
    if (!value)
        return Read::failure(QStringLiteral("%1 has no value %2").arg(keyName, subKeyRef));
    switch (value->type) {
    case platform::MachineValue::Text:
        // The limit counts UTF-8 bytes, not characters: 400 three-byte characters make 1200 bytes
        // and fail.
        if (value->text.toUtf8().size() > kMaxValueBytes)
            return Read::failure(QStringLiteral("The value %1 of %2 is longer than %3 bytes")
                                     .arg(subKeyRef, keyName)
                                     .arg(kMaxValueBytes));
        return Read::success(value->text);
    case platform::MachineValue::Number:
        return Read::success(QString::number(value->number));
    default:
        // Any other type succeeds with empty text.
        return Read::success(QString());
    }
}

core::Result<> SystemInfoTool::startSystemInfoTool()
{
    const core::Result<> unavailable = core::Result<>::failure(texts::kToolUnavailable);
    // A command that reads at all settles the outcome: when starting it fails, the folder location
    // is not tried.
    if (const auto command = readKeyValue(platform::kSystemToolCommandKey, platform::kSystemToolCommandValue))
        return launcher_.startCommandLine(command.value()) ? core::Result<>() : unavailable;

    const auto folder = readKeyValue(platform::kSystemToolFolderKey, platform::kSystemToolFolderValue);
    // An empty folder would make the path "/MSINFO32.EXE", so it is refused here.
    if (!folder || folder.value().isEmpty())
        return unavailable;
    const QString tool = folder.value() + QLatin1Char('/') + texts::kToolFileName;
    if (!core::paths::fileExists(tool))
        return unavailable;
    return launcher_.start(tool, {}) ? core::Result<>() : unavailable;
}

} // namespace tf::sysinfo
