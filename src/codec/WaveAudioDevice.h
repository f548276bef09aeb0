#pragma once

#include "codec/MciDevice.h"
#include "platform/AudioOutput.h"

#include <QString>

#include <memory>

namespace tf::codec {

// Error codes of WaveAudioDevice::sendString(); 0 means carried out.
namespace WaveDeviceError {
constexpr quint32 kUnknownCommand = 1;   // empty command or unknown verb
constexpr quint32 kNotOpen = 2;          // no device is open under that alias
constexpr quint32 kBadKeyword = 3;       // a word the verb does not take, or a word too many
constexpr quint32 kMissingParameter = 4; // e.g. open without alias, status without item
constexpr quint32 kBadPath = 5;          // the path is not in double quotes (or the quote is open)
constexpr quint32 kCannotOpen = 6;       // the file is missing or not a playable WAV file
constexpr quint32 kBadType = 7;          // a device type other than waveaudio
constexpr quint32 kAliasInUse = 8;       // open while a file is open (one at a time)
} // namespace WaveDeviceError

// The wave-audio device: takes the media-control command strings for one WAV file under an
// alias, read by libsndfile and played through an audio output. Every sample format libsndfile
// reads in a WAV file plays (8- to 32-bit integer, 32- and 64-bit float, the compressed ones);
// more than two channels are mixed down to stereo (StereoDownmix). A file libsndfile cannot
// read, or one without channels or sample rate, cannot be opened. Verbs and keywords are case-insensitive,
// aliases are compared case-insensitively too; a path must be in double quotes, and a double
// quote inside it is written twice ("it's ""live"".wav" opens it's "live".wav).
//
//   open "<path>" [type waveaudio] alias <a> [wait]   opens the file at its start
//   play <a>                                           plays from the current position
//   pause <a> [wait]    stop <a> [wait]                stop returns only once playback has stopped
//   close <a> [wait]                                   stops and closes
//   status <a> length [wait]                           replies the length in ms, decimal digits
//
// A command it rejects returns an error code and changes nothing. Used from one thread.
class WaveAudioDevice : public MciDevice
{
public:
    explicit WaveAudioDevice(platform::AudioOutputFactory outputs = platform::defaultAudioOutputFactory());
    ~WaveAudioDevice() override;
    WaveAudioDevice(const WaveAudioDevice&) = delete;
    WaveAudioDevice& operator=(const WaveAudioDevice&) = delete;

    quint32 sendString(const QByteArray& command, QByteArray* reply, int replyLength) override;

    // For tests and diagnostics.
    bool isOpen() const;
    bool isPlaying() const; // playing and not paused
    qint64 positionFrames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tf::codec
