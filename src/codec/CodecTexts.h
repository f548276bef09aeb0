#pragma once

#include <QString>

// The messages of the player, the encoder and the playback worker, in one place.
// Placeholders: %1 a path, %2 a reason or a number.
namespace tf::codec::texts {

inline const QString kNothingOpened = QStringLiteral("No file has been opened");
inline const QString kBusy = QStringLiteral("The work in progress is not over yet");
inline const QString kNothingPrepared = QStringLiteral("Nothing has been prepared");
inline const QString kNotAFile = QStringLiteral("\"%1\" is not a file");
inline const QString kNotMpegAudio = QStringLiteral("\"%1\" cannot be read as MPEG audio: %2");
inline const QString kNoMpegFrames = QStringLiteral("\"%1\" holds no MPEG audio");
inline const QString kDecoderUnavailable = QStringLiteral("The MPEG decoder could not be started");
inline const QString kDecodingFailed = QStringLiteral("Decoding failed: %1");
inline const QString kFormatChanged = QStringLiteral("the stream changes its sample rate or channels");
// What a decoding met, for the notes of its record. Bytes, then where ("in one place", "in 3 places").
inline const QString kDataSkipped =
    QStringLiteral("damaged frames skipped: %1 bytes between frames were no audio, %2");
// The frames a length frame counts, then those the stream holds.
inline const QString kFrameCountDiffers =
    QStringLiteral("its length frame counts %1 frames, the stream holds %2 that decode");
// The first format, the last, how often ("once", "3 times"), the samples before the last change.
inline const QString kFramesConverted =
    QStringLiteral("the stream changes its format: %1 frames converted to the first frames' %2");
inline const QString kDecodingStopped = QStringLiteral("Decoding stopped; nothing was written");
inline const QString kCannotWrite = QStringLiteral("Cannot write \"%1\": %2");
inline const QString kNotAudio = QStringLiteral("\"%1\" cannot be read as audio");
inline const QString kNotWaveAudio = QStringLiteral("\"%1\" holds no WAV audio that can be played");
inline const QString kCannotRead = QStringLiteral("\"%1\" cannot be read: %2");
inline const QString kTooManyChannels =
    QStringLiteral("\"%1\" has %2 channels; only mono and stereo can be encoded");
inline const QString kEncoderUnavailable = QStringLiteral("The MP3 encoder could not be started");
inline const QString kRateNotAccepted = QStringLiteral("The MP3 encoder does not accept %1 Hz input");
// The bitrate in kbit/s, then the output rate in Hz.
inline const QString kBitrateNotAtRate = QStringLiteral("MP3 at %2 Hz has no bitrate of %1 kbit/s");
// The average bitrate in kbit/s, the output rate in Hz, then the lowest and highest bitrate there.
inline const QString kAverageNotAtRate =
    QStringLiteral("MP3 at %2 Hz has no average bitrate of %1 kbit/s; it takes %3 to %4 kbit/s there");
inline const QString kEncoderFailed = QStringLiteral("The MP3 encoder failed (%1)");
inline const QString kEncodingStopped = QStringLiteral("Encoding stopped; nothing was written");
inline const QString kNoAudioOutput = QStringLiteral("No audio output");
inline const QString kDeviceStalled = QStringLiteral("The audio device stopped playing");

} // namespace tf::codec::texts
