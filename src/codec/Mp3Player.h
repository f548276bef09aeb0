#pragma once

#include "codec/MpegAudioHeader.h"
#include "codec/Player.h"
#include "platform/AudioOutput.h"

#include <QString>

namespace tf::codec {

// The player component: plays an MP3 file to the audio output, or decodes it into a 16-bit
// PCM WAV file at the stream's rate and channels (RF64 only when the data passes 4 GB), on a
// worker thread. A decode writes what mpg123 writes (StreamDecoder): the gapless cut where the
// stream's LAME frame gives it, damaged stretches passed over, and after a change of sample
// rate or channels the audio from the last change on. Signals reach the receiver's thread queued, never
// inside the call that started the work.
//
// Progress follows a few times a second. A decode into a file never leaves a partial file,
// and an existing file of that name is replaced only by a complete one.
class Mp3Player : public Player
{
    Q_OBJECT
public:
    // Bytes of junk the decoder skips between two frames before it takes the audio as ended.
    // Whoever counts a file's frames must use the same limit to come to the same count.
    static constexpr long kResyncLimitBytes = long(kMpegJunkLimitBytes);

    // Plays through outputs that the factory makes (on the worker thread).
    explicit Mp3Player(platform::AudioOutputFactory outputs, QObject* parent = nullptr);
    ~Mp3Player() override;

    // Refuses a file that is not MPEG audio (findFirstMpegFrame), so nothing of it is ever
    // decoded or played; scans the whole stream of any other to count its frames.
    core::Result<OpenFailure> open(const QString& input, core::AtomicOutput* output) override;
    void start() override;
    std::optional<DecodedStream> decoded() const override;
    qint32 frameCount() const override;
    float msPerFrame() const override;
    qint32 lengthMs() const override;
    void togglePause() override;
    void stop() override;
    bool isPaused() const override;
    bool isBusy() const override;

private:
    struct Impl;
    Impl* d;
};

} // namespace tf::codec
