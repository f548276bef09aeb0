/*
 * Runs the version text's colour cycle with two QTimers owned by this object; the constructor sets
 * their intervals and connects each timeout to its tick method. tickStep moves the colour one step
 * and, on reaching navy from blue, hands over to the hold timer; tickHold hands back to the step
 * timer. colourChanged is emitted only when the colour differs.
 */
#include "sysinfo/VersionColourCycle.h"

namespace tf::sysinfo {

VersionColourCycle::VersionColourCycle(QObject* parent) : QObject(parent)
{
    stepTimer_.setInterval(kStepMs);
    holdTimer_.setInterval(kHoldMs);
    connect(&stepTimer_, &QTimer::timeout, this, &VersionColourCycle::tickStep);
    connect(&holdTimer_, &QTimer::timeout, this, &VersionColourCycle::tickHold);
}

void VersionColourCycle::start()
{
    holdTimer_.stop();
    // setColour skips an equal value, so start() from navy emits nothing, while a cycle stopped at
    // red restarts at navy and emits once.
    setColour(kNavy);
    stepTimer_.start();
}

void VersionColourCycle::stop()
{
    stepTimer_.stop();
    holdTimer_.stop();
}

void VersionColourCycle::tickStep()
{
    switch (colour_) {
    case kNavy:
        setColour(kYellow);
        break;
    case kYellow:
        setColour(kRed);
        break;
    case kRed:
        setColour(kGreen);
        break;
    case kGreen:
        setColour(kBlue);
        break;
    case kBlue:
        setColour(kNavy);
        // The hold timer starts before the step timer stops, so at no point are both stopped.
        holdTimer_.start();
        stepTimer_.stop();
        break;
    default:
        break;
    }
}

void VersionColourCycle::tickHold()
{
    // start() on a running QTimer restarts its interval, so a direct call while stepping only
    // delays the next step.
    stepTimer_.start();
    holdTimer_.stop();
}

void VersionColourCycle::setColour(quint32 rgb)
{
    if (rgb == colour_)
        return;
    colour_ = rgb;
    emit colourChanged(rgb);
}

} // namespace tf::sysinfo
