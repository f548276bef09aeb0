#pragma once

#include <QEventLoop>
#include <QObject>

#include <functional>

namespace tf::core {

// Waits the given seconds in an event loop that sleeps until events arrive, so that the
// windows stay alive and no CPU is used. A wait of 0 or less returns at once without
// processing events; a tiny positive wait processes what is pending and returns.
void waitSeconds(double seconds);

// Waits while busy() holds, processing window events in a nested event loop that sleeps
// until an event arrives (no spinning). busy() is tested again each time sender emits
// signal; the emitter must emit after every change that can end the wait. Returns true at
// once when busy() is false on entry.
//
// Returns false, still busy, when the loop was ended from outside: the program is quitting
// and no event loop runs any more, so waiting on would spin.
template <typename Sender, typename Signal>
bool waitWhile(const std::function<bool()>& busy, const Sender* sender, Signal signal)
{
    while (busy()) {
        QEventLoop loop;
        bool woken = false;
        QObject::connect(sender, signal, &loop, [&woken, &loop] {
            woken = true;
            loop.quit();
        });
        loop.exec();
        if (!woken)
            return false;
    }
    return true;
}

} // namespace tf::core
