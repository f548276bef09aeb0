#pragma once

#include "app/AppServices.h"

#include <QElapsedTimer>
#include <memory>

namespace tf::platform {
class SingleInstance;
}

namespace tf {

class Tavrel2;

// The start-up sequence: shaped splash, second-instance refusal, three seconds on top, then
// the main window. run() returns the main window, or nullptr when another instance runs
// (after the user has confirmed the message).
class StartUp
{
public:
    StartUp(AppServices services, platform::SingleInstance& instance, double splashSeconds = 3.0)
        : services_(services), instance_(instance), splashSeconds_(splashSeconds)
    {
    }
    std::unique_ptr<Tavrel2> run();

private:
    AppServices services_;
    platform::SingleInstance& instance_;
    double splashSeconds_;
};

} // namespace tf
