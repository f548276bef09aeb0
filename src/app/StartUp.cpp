#include "app/StartUp.h"

#include "core/EventWait.h"
#include "engine/Engine.h"
#include "platform/MessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/WindowStacking.h"
#include "windows/main/AppTexts.h"
#include "windows/main/MainWindow.h"
#include "windows/main/SplashWindow.h"

#include <QCoreApplication>
#include <QTextStream>

namespace tf {

StartUp::StartUp(EngineServices services, platform::AudioOutputFactory outputs,
                 platform::SingleInstance& instance, double splashSeconds)
    : services_(services), outputs_(std::move(outputs)), instance_(instance), splashSeconds_(splashSeconds)
{
}

StartUp::~StartUp() = default;

std::unique_ptr<MainWindow> StartUp::run()
{
    SplashWindow logo;
    logo.show();
    if (qEnvironmentVariableIsSet("TUNEFOLD_STARTUP_PROBE")) {
        // Benchmark hook: report that the splash is up, then leave.
        QCoreApplication::processEvents();
        QTextStream(stdout) << "splash-shown" << Qt::endl;
        return nullptr;
    }
    if (!instance_.tryAcquire()) {
        services_.messages.showAboveAll(texts::alreadyRunning(), texts::programTitle(),
                                        platform::MsgIcon::Information);
        return nullptr;
    }
    platform::setTopmost(&logo);
    waitSeconds(1e-7);
    logo.show();
    logo.activateWindow();
    waitSeconds(splashSeconds_);
    engine_ = std::make_unique<Engine>(services_, outputs_);
    auto main = std::make_unique<MainWindow>(*engine_);
    main->show();
    logo.close();
    return main;
}

} // namespace tf
