/*
 * A wave device for tests: each call appends its name to calls, open succeeds or fails by opens,
 * and lengthMs reports length only between a successful open and a close.
 */
#include "ScriptedWaveDevice.h"

namespace tf::fake {

core::Result<> ScriptedWaveDevice::open(const QString& path)
{
    calls << QStringLiteral("open ") + path;
    // isOpen follows opens, so a refused open leaves the device closed and a later lengthMs gives
    // nullopt.
    isOpen = opens;
    if (!isOpen)
        return core::Result<>::failure(QStringLiteral("refused"));
    return {};
}

void ScriptedWaveDevice::play()
{
    calls << QStringLiteral("play");
}

void ScriptedWaveDevice::pause()
{
    calls << QStringLiteral("pause");
}

void ScriptedWaveDevice::stop()
{
    calls << QStringLiteral("stop");
}

void ScriptedWaveDevice::close()
{
    calls << QStringLiteral("close");
    isOpen = false;
}

std::optional<qint64> ScriptedWaveDevice::lengthMs() const
{
    calls << QStringLiteral("length");
    if (!isOpen)
        return std::nullopt;
    return length;
}

} // namespace tf::fake
