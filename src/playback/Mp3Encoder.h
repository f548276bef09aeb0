#pragma once

#include <QObject>
#include <QString>

namespace tf::playback {

// The encoder component (Mp3Enc1): encodes an audio file that libsndfile reads into a CBR
// MP3 file on a worker thread. Signals reach the receiver's thread queued, never inside the
// call that started the work; ended() comes exactly once per start().
//
// The output is CBR at the set bitrate, 44100 Hz (22050 Hz at half rate; LAME resamples),
// joint stereo for two channels, mono for one, and starts with a LAME info frame that gives
// other players the exact length. It is written to a temporary file in the target folder and
// renamed into place only when complete: stopped or failed work leaves nothing behind and an
// existing file of that name untouched. Progress counts milliseconds of input encoded.
class Mp3Encoder : public QObject
{
    Q_OBJECT
public:
    explicit Mp3Encoder(QObject* parent = nullptr);
    ~Mp3Encoder() override;

    // Prepares the pair without starting. Returns 0 when the input is audio of one or two
    // channels; 1 when it cannot be opened as audio, 2 when it has more channels, 3 while
    // busy. After a failure start() still ends, queued, with ended(false, prepareError()).
    int prepare(const QString& input, const QString& output);
    void setBitrate(qint32 bitsPerSecond); // 32000 .. 160000, applies to the next start
    void setHalfRate(bool half);           // true: 22050 Hz output, false: 44100 Hz
    void start();
    qint32 total() const;         // largest progress value (ms of input), valid from prepare() on
    void stop();                  // ends the work and returns once it has ended; ended(false, ...) follows
    bool isBusy() const;          // from start() until ended() has been emitted
    QString prepareError() const; // why the last prepare() failed

    // LAME's quality/speed setting (0 best .. 9 fastest) used by every encode.
    static constexpr int kQuality = 3;

signals:
    void progress(qint32 count);
    void ended(bool ok, const QString& error);

private:
    struct Impl;
    Impl* d;
};

} // namespace tf::playback
