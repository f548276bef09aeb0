#include "app/StartUp.h"

#include "app/AppTexts.h"
#include "app/Logo.h"
#include "app/Tavrel2.h"
#include "app/core/ModuleX.h"
#include "engine/Engine.h"
#include "platform/MessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/WindowStacking.h"

#include <QCoreApplication>
#include <QTextStream>

namespace tf {

StartUp::StartUp(EngineServices services, platform::AudioOutputFactory outputs,
                 platform::SingleInstance& instance, double splashSeconds)
    : services_(services), outputs_(std::move(outputs)), instance_(instance), splashSeconds_(splashSeconds)
{
}

StartUp::~StartUp() = default;

std::unique_ptr<Tavrel2> StartUp::run()
{
    Logo logo;
    logo.show();
    if (qEnvironmentVariableIsSet("TUNEFOLD_STARTUP_PROBE")) {
        // Benchmark hook: report that the splash is up, then leave.
        QCoreApplication::processEvents();
        QTextStream(stdout) << "splash-shown" << Qt::endl;
        return nullptr;
    }
    if (!instance_.tryAcquire()) {
        services_.messages.show(texts::alreadyRunning(), texts::programTitle(),
                                platform::MsgIcon::Information);
        return nullptr;
    }
    platform::setTopmost(&logo);
    ModuleX::WaitSeconds(1e-7);
    logo.show();
    logo.activateWindow();
    ModuleX::WaitSeconds(splashSeconds_);
    engine_ = std::make_unique<Engine>(services_, outputs_);
    auto main = std::make_unique<Tavrel2>(*engine_);
    main->show();
    logo.close();
    return main;
}

} // namespace tf
