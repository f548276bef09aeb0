#include "app/StartUp.h"

#include "core/EventWait.h"
#include "core/ProgramIdentity.h"
#include "engine/Engine.h"
#include "platform/MessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/WindowStacking.h"
#include "windows/main/MainWindow.h"
#include "windows/main/SplashWindow.h"

#include <QCoreApplication>
#include <QTextStream>

namespace tf::app {

namespace {

const QString kAlreadyRunning = QStringLiteral(TUNEFOLD_PROGRAM_TITLE " is already running.");

} // namespace

StartUp::StartUp(engine::EngineServices services, platform::AudioOutputFactory outputs,
                 platform::SingleInstance& instance, double splashSeconds)
    : services_(services), outputs_(std::move(outputs)), instance_(instance), splashSeconds_(splashSeconds)
{
}

StartUp::~StartUp() = default;

std::unique_ptr<windows::MainWindow> StartUp::run()
{
    windows::SplashWindow logo;
    logo.show();
    if (qEnvironmentVariableIsSet("TUNEFOLD_STARTUP_PROBE")) {
        // Benchmark hook: report that the splash is up, then leave.
        QCoreApplication::processEvents();
        QTextStream(stdout) << "splash-shown" << Qt::endl;
        return nullptr;
    }
    if (!instance_.tryAcquire()) {
        services_.messages.showAboveAll(kAlreadyRunning, core::kProgramTitle,
                                        platform::MsgIcon::Information);
        return nullptr;
    }
    platform::setTopmost(&logo);
    core::waitSeconds(1e-7);
    logo.show();
    logo.activateWindow();
    core::waitSeconds(splashSeconds_);
    engine_ = std::make_unique<engine::Engine>(services_, outputs_);
    auto main = std::make_unique<windows::MainWindow>(*engine_);
    main->show();
    logo.close();
    return main;
}

} // namespace tf::app
