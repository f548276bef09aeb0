#include "playback/WaveCommands.h"

#include "app/core/AppState.h"

#include <QFileInfo>

namespace tf::playback {

namespace {
constexpr int kReplyLength = 30;
}

void WaveCommands::send(const QString& command)
{
    device_.sendString(command.toLocal8Bit(), nullptr, 0);
}

void WaveCommands::GetShortPath(const QString& path)
{
    // The open command takes the path in double quotes with each double quote inside written
    // twice, so no name can end the path early and add words to the command.
    if (path.isEmpty() || path.contains(QChar(0)) || !QFileInfo::exists(path)) {
        DevicePath.clear();
        return;
    }
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    DevicePath = QLatin1Char('"') + quoted + QLatin1Char('"');
}

void WaveCommands::WaveOpen(const QString& path)
{
    send(QStringLiteral("Close ") + DeviceAlias);
    send(QStringLiteral("Open ") + path + QStringLiteral(" Type Waveaudio") + QStringLiteral(" alias ") +
         DeviceAlias);
}

void WaveCommands::WavePlay()
{
    send(QStringLiteral("Play ") + DeviceAlias);
}

void WaveCommands::WavePause()
{
    send(QStringLiteral("Pause ") + DeviceAlias);
}

void WaveCommands::WaveStop()
{
    send(QStringLiteral("Stop ") + DeviceAlias + QStringLiteral(" wait"));
}

void WaveCommands::WaveClose()
{
    send(QStringLiteral("Close ") + DeviceAlias);
    state_.playback.playing = Playing::Nothing;
}

QString WaveCommands::WaveLength()
{
    QByteArray reply(kReplyLength, '\0');
    device_.sendString(
        (QStringLiteral("status ") + DeviceAlias + QStringLiteral(" length wait")).toLocal8Bit(), &reply,
        kReplyLength);
    reply.resize(kReplyLength);
    return QString::fromLatin1(reply);
}

} // namespace tf::playback
