#include "app/StartUp.h"

#include "app/AppTexts.h"
#include "app/Logo.h"
#include "app/Tavrel2.h"
#include "app/core/ModuleX.h"
#include "platform/MessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/WindowStacking.h"

#include <QCoreApplication>
#include <QTextStream>

namespace tf {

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
    auto main = std::make_unique<Tavrel2>(services_);
    main->show();
    logo.close();
    return main;
}

} // namespace tf
