#pragma once

namespace tf::platform {
class Clock;
class FileDialog;
class MachineLookup;
class MessageBoxes;
class ProgramLauncher;
class SettingsStore;
class Shell;
} // namespace tf::platform

namespace tf::engine {

// The outside services the engine and the windows presenting it use. The program passes the
// real ones; tests pass scriptable ones.
struct EngineServices
{
    platform::MessageBoxes& messages;
    platform::FileDialog& fileDialog;
    platform::SettingsStore& settings;
    platform::Clock& clock;
    platform::Shell& shell;
    platform::MachineLookup& machine;
    platform::ProgramLauncher& launcher;
};

} // namespace tf::engine
