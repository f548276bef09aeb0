#pragma once

#include <QEventLoop>
#include <QObject>

#include <functional>

namespace tf::playback {

// Waits while busy() holds, processing window events in a nested event loop that sleeps
// until an event arrives (no spinning). busy() is tested again each time sender emits
// signal; the emitter must emit after every change that can end the wait. Returns at once
// when busy() is false on entry.
template <typename Sender, typename Signal>
void waitWhile(const std::function<bool()>& busy, const Sender* sender, Signal signal)
{
    while (busy()) {
        QEventLoop loop;
        QObject::connect(sender, signal, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace tf::playback
