#include "app/StartUp.h"

#include "core/EventWait.h"
#include "core/ProgramIdentity.h"
#include "engine/Engine.h"
#include "platform/FileHandOver.h"
#include "platform/MessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/WindowStacking.h"
#include "windows/main/MainWindow.h"
#include "windows/main/SplashWindow.h"
#include "windows/main/TrayIcon.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

const QString kAlreadyRunning = QStringLiteral(TUNEFOLD_PROGRAM_TITLE " is already running.");

} // namespace

StartUp::StartUp(engine::EngineServices services, platform::AudioOutputFactory outputs,
                 platform::SingleInstance& instance, double splashSeconds, int handOverTimeoutMs)
    : services_(services), outputs_(std::move(outputs)), instance_(instance), splashSeconds_(splashSeconds),
      handOverTimeoutMs_(handOverTimeoutMs)
{
}

StartUp::~StartUp() = default;

std::unique_ptr<windows::MainWindow> StartUp::run(const QStringList& files)
{
    if (!files.isEmpty() && handOverToRunningInstance(files))
        return nullptr;
    // The instance that holds the lock takes hand-overs from that moment on: the starts that
    // lost the race to it wait for its channel, not for its splash.
    if (instance_.tryAcquire())
        listenForHandOvers();

    windows::SplashWindow logo;
    logo.show();
    if (!instance_.tryAcquire()) {
        // The running program shows its window, out of the tray too, before the message says
        // why nothing else happens.
        (void)platform::FileHandOver::send(instance_.handOverPath(), {},
                                           std::min(handOverTimeoutMs_, kComeForwardTimeoutMs));
        services_.messages.showAboveAll(kAlreadyRunning, core::kProgramTitle, platform::MsgIcon::Information);
        return nullptr;
    }
    listenForHandOvers();
    platform::setTopmost(&logo);
    core::waitSeconds(1e-7);
    logo.show();
    logo.activateWindow();
    core::waitSeconds(splashSeconds_);
    engine_ = std::make_unique<engine::Engine>(services_, outputs_);
    auto main = std::make_unique<windows::MainWindow>(*engine_);
    main->show();
    window_ = main.get();
    logo.close();
    const QStringList opened = files + std::exchange(handedOverEarly_, {});
    if (!opened.isEmpty())
        engine_->openGivenFiles(opened);
    return main;
}

bool StartUp::handOverToRunningInstance(const QStringList& files)
{
    QDeadlineTimer deadline(handOverTimeoutMs_);
    for (;;) {
        if (instance_.tryAcquire())
            return false;
        // The instance holding the lock may have started a moment ago and not listen yet, or
        // may be ending: both are waited for, up to the deadline.
        if (platform::FileHandOver::send(instance_.handOverPath(), files,
                                         int(std::max<qint64>(1, deadline.remainingTime()))))
            return true;
        if (deadline.hasExpired())
            return false;
        core::waitSeconds(kHandOverRetryMs / 1000.0);
    }
}

void StartUp::listenForHandOvers()
{
    if (handOver_)
        return;
    handOver_ = std::make_unique<platform::FileHandOver>(instance_.handOverPath());
    QObject::connect(handOver_.get(), &platform::FileHandOver::filesReceived, handOver_.get(),
                     [this](const QStringList& handed) { openHandedOver(handed); });
    // Without the channel a second start shows the "already running" message, as it always has.
    (void)handOver_->listen();
}

void StartUp::openHandedOver(const QStringList& files)
{
    if (!engine_) {
        handedOverEarly_ += files; // the window shows them when it comes up
        return;
    }
    // In front first, so that a message about a project file comes up over the window.
    if (window_)
        window_->bringToFront();
    if (files.isEmpty())
        return;
    const int first = engine_->openGivenFiles(files);
    if (window_ && first >= 0)
        window_->showEntry(first);
}

} // namespace tf::app
