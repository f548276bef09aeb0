/*
 * Connects the About window's System Info command to SystemInfoTool and reports a failure in a
 * message box. The colour cycle is only held here for the window to reach.
 */
#include "sysinfo/AboutModel.h"

#include "core/ProgramIdentity.h"
#include "platform/MessageBoxes.h"

namespace tf::sysinfo {

AboutModel::AboutModel(platform::MessageBoxes& boxes, const platform::MachineLookup& lookup,
                       platform::ProgramLauncher& launcher)
    : boxes_(boxes), tool_(lookup, launcher)
{
}

void AboutModel::startSystemInfoTool()
{
    const core::Result<> started = tool_.startSystemInfoTool();
    // The failure's reason is the box's whole text.
    if (!started)
        boxes_.show(started.reason(), core::kProgramTitle, platform::MsgIcon::None, platform::MsgButtons::Ok);
}

} // namespace tf::sysinfo
