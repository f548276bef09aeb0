#pragma once

#include <QObject>
#include <QTimer>

namespace tf::sysinfo {

// The colour cycle of the About window's version text, driven by two timers. The step timer
// (300 ms) steps navy -> yellow -> red -> green -> blue -> navy; on reaching navy it stops and
// starts the hold timer (4700 ms), whose tick starts the step timer again. From start() the text is therefore
// navy for 300 ms, then yellow, red, green and blue for 300 ms each, navy again from 1500 ms and yellow again
// at 6500 ms: a period of 6200 ms with 5000 ms of navy. Colours are 0xRRGGBB.
class VersionColourCycle : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 kNavy = 0x000080;
    static constexpr quint32 kYellow = 0xFFFF00;
    static constexpr quint32 kRed = 0xFF0000;
    static constexpr quint32 kGreen = 0x00FF00;
    static constexpr quint32 kBlue = 0x0000FF;
    static constexpr int kStepMs = 300;
    static constexpr int kHoldMs = 4700;

    explicit VersionColourCycle(QObject* parent = nullptr);

    // Navy, the step timer running, the hold timer stopped.
    void start();
    // Both timers stopped; the colour stays.
    void stop();

    quint32 colour() const { return colour_; }
    // The two timers' ticks, callable directly so that the cycle can be stepped without
    // waiting.
    void tickStep();
    void tickHold();
    const QTimer& stepTimer() const { return stepTimer_; }
    const QTimer& holdTimer() const { return holdTimer_; }

signals:
    void colourChanged(quint32 rgb);

private:
    void setColour(quint32 rgb);

    QTimer stepTimer_;
    QTimer holdTimer_;
    quint32 colour_ = kNavy;
};

} // namespace tf::sysinfo
