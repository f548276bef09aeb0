#include "sysinfo/VersionColourCycle.h"

namespace tf::sysinfo {

VersionColourCycle::VersionColourCycle(QObject* parent) : QObject(parent)
{
    timer1_.setInterval(kTimer1Ms);
    timer2_.setInterval(kTimer2Ms);
    connect(&timer1_, &QTimer::timeout, this, &VersionColourCycle::tickTimer1);
    connect(&timer2_, &QTimer::timeout, this, &VersionColourCycle::tickTimer2);
}

void VersionColourCycle::start()
{
    timer2_.stop();
    setColour(kNavy);
    timer1_.start();
}

void VersionColourCycle::stop()
{
    timer1_.stop();
    timer2_.stop();
}

void VersionColourCycle::tickTimer1()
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
        timer2_.start();
        timer1_.stop();
        break;
    default:
        break;
    }
}

void VersionColourCycle::tickTimer2()
{
    timer1_.start();
    timer2_.stop();
}

void VersionColourCycle::setColour(quint32 rgb)
{
    if (rgb == colour_)
        return;
    colour_ = rgb;
    emit colourChanged(rgb);
}

} // namespace tf::sysinfo
