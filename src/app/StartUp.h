#pragma once

#include "engine/EngineServices.h"
#include "platform/AudioOutput.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace tf::platform {
class FileHandOver;
class SingleInstance;
} // namespace tf::platform

namespace tf::engine {
class Engine;
}
namespace tf::windows {
class MainWindow;
}

namespace tf::app {

// The start-up sequence: shaped splash, second-instance refusal, three seconds on top, then
// the engine and the main window presenting it. run() returns the main window, or nullptr when
// another instance runs (after the user has confirmed the message, or once it has taken the
// files). The engine lives as long as this object, which must outlive the window.
//
// Files: the ones the program is started with are opened (Engine::openGivenFiles) once the
// main window shows. A second start with files hands them to the running instance instead,
// before any window of its own; only when that instance does not take them within
// handOverTimeoutMs does it show the "already running" message. Starts at the same moment race
// for the lock: the winner listens for hand-overs at once, and the others try again until it
// takes their files, so no start's files are lost. A second start without files asks the
// running instance to come forward, then shows its message.
//
// The instance that runs takes such files from then on: it brings its main window to the front
// (out of the tray; an open child window keeps the keyboard), opens them, and selects and shows
// the first entry they brought.
class StartUp
{
public:
    static constexpr int kHandOverTimeoutMs = 5000;
    static constexpr int kComeForwardTimeoutMs = 1000;
    static constexpr int kHandOverRetryMs = 20;

    // outputs: where the engine plays (see Engine).
    StartUp(engine::EngineServices services, platform::AudioOutputFactory outputs,
            platform::SingleInstance& instance, double splashSeconds = 3.0,
            int handOverTimeoutMs = kHandOverTimeoutMs);
    ~StartUp();
    std::unique_ptr<windows::MainWindow> run(const QStringList& files = {});

    engine::Engine* engine() const { return engine_.get(); }

private:
    // True when the instance holding the lock took the files; false once this start holds the
    // lock itself, or when the deadline has passed.
    bool handOverToRunningInstance(const QStringList& files);
    void listenForHandOvers();
    void openHandedOver(const QStringList& files);

    engine::EngineServices services_;
    platform::AudioOutputFactory outputs_;
    platform::SingleInstance& instance_;
    double splashSeconds_;
    int handOverTimeoutMs_;
    std::unique_ptr<platform::FileHandOver> handOver_;
    QStringList handedOverEarly_; // taken while the splash showed, before the engine existed
    std::unique_ptr<engine::Engine> engine_;
    QPointer<windows::MainWindow> window_;
};

} // namespace tf::app
