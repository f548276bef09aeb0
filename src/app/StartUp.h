#pragma once

#include "engine/EngineServices.h"
#include "platform/AudioOutput.h"

#include <QElapsedTimer>
#include <memory>

namespace tf::platform {
class SingleInstance;
}

namespace tf::engine {
class Engine;
}
namespace tf::windows {
class MainWindow;
}

namespace tf::app {

// The start-up sequence: shaped splash, second-instance refusal, three seconds on top, then
// the engine and the main window presenting it. run() returns the main window, or nullptr when
// another instance runs (after the user has confirmed the message). The engine lives as long
// as this object, which must outlive the window.
class StartUp
{
public:
    // outputs: where the engine plays (see Engine).
    StartUp(engine::EngineServices services, platform::AudioOutputFactory outputs, platform::SingleInstance& instance,
            double splashSeconds = 3.0);
    ~StartUp();
    std::unique_ptr<windows::MainWindow> run();

private:
    engine::EngineServices services_;
    platform::AudioOutputFactory outputs_;
    platform::SingleInstance& instance_;
    double splashSeconds_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace tf::app
