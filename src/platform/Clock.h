#pragma once

#include <QtGlobal>

namespace tf::platform {

// Milliseconds from a monotonic clock (never jumps, never wraps in practice).
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 tickMs() const = 0;
};

// The real monotonic clock.
class SteadyClock : public Clock
{
public:
    qint64 tickMs() const override;
};

// Test double: time moves only when the test says so.
class ManualClock : public Clock
{
public:
    qint64 tickMs() const override { return now_; }
    void advance(qint64 ms) { now_ += ms; }
    void set(qint64 ms) { now_ = ms; }

private:
    qint64 now_ = 1000;
};

} // namespace tf::platform
