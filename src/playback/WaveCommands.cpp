#include "playback/WaveCommands.h"

#include "app/core/AppState.h"
#include "app/core/ModuleX.h"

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
    shortPathFile_.reset();
    DevicePath.clear();
    if (!ModuleX::FileExists(path))
        return;
    if (!path.contains(QLatin1Char('"'))) {
        DevicePath = QLatin1Char('"') + path + QLatin1Char('"');
        return;
    }
    // A quote inside the quoted path could add words to the command; the descriptor's name
    // carries no quote and opens the same file.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return;
    DevicePath = QStringLiteral("\"/proc/self/fd/%1\"").arg(file->handle());
    shortPathFile_ = std::move(file);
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
    shortPathFile_.reset();
    state_.PlayModus = 0;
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
