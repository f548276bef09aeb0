#pragma once

#include "app/AppServices.h"
#include "platform/Clock.h"
#include "platform/MemoryMachineLookup.h"
#include "platform/MemorySettingsStore.h"
#include "platform/RecordingShell.h"
#include "platform/ScriptedFileDialog.h"
#include "platform/ScriptedMessageBoxes.h"
#include "platform/ScriptedProgramLauncher.h"

namespace tf::test {

// The main window's outside services as scripted stand-ins (the real clock), for tests that
// drive the main window. A test class derives from it next to QObject.
struct ScriptedServices
{
    platform::ScriptedMessageBoxes messages;
    platform::ScriptedFileDialog dialog;
    platform::MemorySettingsStore settings;
    platform::SteadyClock clock;
    platform::RecordingShell shell;
    platform::MemoryMachineLookup machine;
    platform::ScriptedProgramLauncher launcher;
    AppServices services{messages, dialog, settings, clock, shell, machine, launcher};
};

} // namespace tf::test
