#pragma once

#include "MemoryMachineLookup.h"
#include "MemorySettingsStore.h"
#include "RecordingShell.h"
#include "ScriptedFileDialog.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedProgramLauncher.h"
#include "engine/EngineServices.h"
#include "platform/Clock.h"

namespace tf::test {

// The engine's outside services as scripted stand-ins, on a clock of the rig's choice, for
// tests and benchmarks that build the engine. A test class may derive from it next to QObject.
template <class ClockType> struct ScriptedServicesWith
{
    platform::ScriptedMessageBoxes messages;
    platform::ScriptedFileDialog dialog;
    platform::MemorySettingsStore settings;
    ClockType clock;
    platform::RecordingShell shell;
    platform::MemoryMachineLookup machine;
    platform::ScriptedProgramLauncher launcher;
    engine::EngineServices services{messages, dialog, settings, clock, shell, machine, launcher};
};

// On the real clock.
using ScriptedServices = ScriptedServicesWith<platform::SteadyClock>;

} // namespace tf::test
