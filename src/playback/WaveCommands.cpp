#include "playback/WaveCommands.h"

#include "core/AppState.h"

#include <QFileInfo>

namespace tf::playback {

namespace {
constexpr int kReplyLength = 30;
}

void WaveCommands::send(const QString& command)
{
    device_.sendString(command.toLocal8Bit(), nullptr, 0);
}

void WaveCommands::setDevicePathFor(const QString& path)
{
    // The open command takes the path in double quotes with each double quote inside written
    // twice, so no name can end the path early and add words to the command.
    if (path.isEmpty() || path.contains(QChar(0)) || !QFileInfo::exists(path)) {
        devicePath.clear();
        return;
    }
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    devicePath = QLatin1Char('"') + quoted + QLatin1Char('"');
}

void WaveCommands::open(const QString& path)
{
    send(QStringLiteral("Close ") + deviceAlias);
    send(QStringLiteral("Open ") + path + QStringLiteral(" Type Waveaudio") + QStringLiteral(" alias ") +
         deviceAlias);
}

void WaveCommands::play()
{
    send(QStringLiteral("Play ") + deviceAlias);
}

void WaveCommands::pause()
{
    send(QStringLiteral("Pause ") + deviceAlias);
}

void WaveCommands::stop()
{
    send(QStringLiteral("Stop ") + deviceAlias + QStringLiteral(" wait"));
}

void WaveCommands::close()
{
    send(QStringLiteral("Close ") + deviceAlias);
    state_.playback.playing = Playing::Nothing;
}

QString WaveCommands::lengthReply()
{
    QByteArray reply(kReplyLength, '\0');
    device_.sendString(
        (QStringLiteral("status ") + deviceAlias + QStringLiteral(" length wait")).toLocal8Bit(), &reply,
        kReplyLength);
    reply.resize(kReplyLength);
    return QString::fromLatin1(reply);
}

} // namespace tf::playback
