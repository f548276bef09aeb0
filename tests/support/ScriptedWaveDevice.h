#pragma once

#include "codec/WaveDevice.h"

#include <QStringList>

namespace tf::fake {

// A wave device that records its calls and tells `length` as the length while a file is open.
class ScriptedWaveDevice : public codec::WaveDevice
{
public:
    mutable QStringList calls; // "open <path>", "play", "pause", "stop", "close", "length"
    qint64 length = 183456;
    bool opens = true; // whether open() succeeds
    bool isOpen = false;

    core::Result<> open(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    std::optional<qint64> lengthMs() const override;
};

} // namespace tf::fake
