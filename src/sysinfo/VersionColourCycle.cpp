#include "sysinfo/VersionColourCycle.h"

namespace tf::sysinfo {

VersionColourCycle::VersionColourCycle(QObject* parent) : QObject(parent)
{
    clockTimer_.setInterval(kTimer1Ms);
    waveTimer_.setInterval(kTimer2Ms);
    connect(&clockTimer_, &QTimer::timeout, this, &VersionColourCycle::tickClock);
    connect(&waveTimer_, &QTimer::timeout, this, &VersionColourCycle::tickWaveTimer);
}

void VersionColourCycle::start()
{
    waveTimer_.stop();
    setColour(kNavy);
    clockTimer_.start();
}

void VersionColourCycle::stop()
{
    clockTimer_.stop();
    waveTimer_.stop();
}

void VersionColourCycle::tickClock()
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
        waveTimer_.start();
        clockTimer_.stop();
        break;
    default:
        break;
    }
}

void VersionColourCycle::tickWaveTimer()
{
    clockTimer_.start();
    waveTimer_.stop();
}

void VersionColourCycle::setColour(quint32 rgb)
{
    if (rgb == colour_)
        return;
    colour_ = rgb;
    emit colourChanged(rgb);
}

} // namespace tf::sysinfo
