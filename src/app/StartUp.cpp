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
    if (!files.isEmpty() && !instance_.tryAcquire() &&
        platform::FileHandOver::send(instance_.handOverPath(), files, handOverTimeoutMs_))
        return nullptr;

    windows::SplashWindow logo;
    logo.show();
    if (!instance_.tryAcquire()) {
        services_.messages.showAboveAll(kAlreadyRunning, core::kProgramTitle, platform::MsgIcon::Information);
        return nullptr;
    }
    handOver_ = std::make_unique<platform::FileHandOver>(instance_.handOverPath());
    QObject::connect(handOver_.get(), &platform::FileHandOver::filesReceived, handOver_.get(),
                     [this](const QStringList& handed) { openHandedOver(handed); });
    // Without the channel a second start shows the "already running" message, as it always has.
    (void)handOver_->listen();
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

void StartUp::openHandedOver(const QStringList& files)
{
    if (!engine_) {
        handedOverEarly_ += files;
        return;
    }
    // In front first, so that a message about a project file comes up over the window.
    if (window_) {
        window_->tray()->restoreMainWindow(true);
        window_->activateWindow();
    }
    engine_->openGivenFiles(files);
}

} // namespace tf::app
