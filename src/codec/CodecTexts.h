#pragma once

#include <QString>

// The messages of the player, the encoder and the playback worker, in one place.
// Placeholders: %1 a path, %2 a reason or a number.
namespace tf::codec::texts {

inline QString nothingOpened()
{
    return QStringLiteral("No file has been opened");
}
inline QString busy()
{
    return QStringLiteral("The work in progress is not over yet");
}
inline QString nothingPrepared()
{
    return QStringLiteral("Nothing has been prepared");
}
inline QString notAFile()
{
    return QStringLiteral("\"%1\" is not a file");
}
inline QString notMpegAudio()
{
    return QStringLiteral("\"%1\" cannot be read as MPEG audio: %2");
}
inline QString noMpegFrames()
{
    return QStringLiteral("\"%1\" holds no MPEG audio");
}
inline QString decoderUnavailable()
{
    return QStringLiteral("The MPEG decoder could not be started");
}
inline QString decodingFailed()
{
    return QStringLiteral("Decoding failed: %1");
}
inline QString formatChanged()
{
    return QStringLiteral("the stream changes its sample rate or channels");
}
inline QString decodingStopped()
{
    return QStringLiteral("Decoding stopped; nothing was written");
}
inline QString cannotWrite()
{
    return QStringLiteral("Cannot write \"%1\": %2");
}
inline QString notAudio()
{
    return QStringLiteral("\"%1\" cannot be read as audio");
}
inline QString notWaveAudio()
{
    return QStringLiteral("\"%1\" holds no WAV audio that can be played");
}
inline QString cannotRead()
{
    return QStringLiteral("\"%1\" cannot be read: %2");
}
inline QString tooManyChannels()
{
    return QStringLiteral("\"%1\" has %2 channels; only mono and stereo can be encoded");
}
inline QString encoderUnavailable()
{
    return QStringLiteral("The MP3 encoder could not be started");
}
inline QString rateNotAccepted()
{
    return QStringLiteral("The MP3 encoder does not accept %1 Hz input");
}
inline QString encoderFailed()
{
    return QStringLiteral("The MP3 encoder failed (%1)");
}
inline QString encodingStopped()
{
    return QStringLiteral("Encoding stopped; nothing was written");
}
inline QString noAudioOutput()
{
    return QStringLiteral("No audio output");
}
inline QString deviceStalled()
{
    return QStringLiteral("The audio device stopped playing");
}

} // namespace tf::codec::texts
