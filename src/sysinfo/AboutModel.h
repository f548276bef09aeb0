#pragma once

#include "sysinfo/SystemInfoTool.h"
#include "sysinfo/VersionColourCycle.h"

namespace tf::platform {
class MessageBoxes;
}

namespace tf::sysinfo {

// What the About window does, without a window: the colour cycle of its version text and its
// "&System Info" command.
class AboutModel
{
public:
    // All three must outlive this object.
    AboutModel(platform::MessageBoxes& boxes, const platform::MachineLookup& lookup,
               platform::ProgramLauncher& launcher);

    VersionColourCycle& colourCycle() { return cycle_; }
    const VersionColourCycle& colourCycle() const { return cycle_; }

    // "&System Info": starts the operating system's system-information tool; when it cannot,
    // shows why ("System Information Is Unavailable At This Time") in a box with the program's
    // title, no icon and an OK button.
    void startSystemInfoTool();

private:
    platform::MessageBoxes& boxes_;
    SystemInfoTool tool_;
    VersionColourCycle cycle_;
};

} // namespace tf::sysinfo
