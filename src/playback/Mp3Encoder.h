#pragma once

#include <QObject>
#include <QString>

namespace tf::playback {

// The encoder component (Mp3Enc1): encodes an audio file that libsndfile reads into a CBR
// MP3 file on a worker thread. Signals reach the receiver's thread queued, never inside the
// call that started the work; ended() comes exactly once per start().
class Mp3Encoder : public QObject
{
    Q_OBJECT
public:
    explicit Mp3Encoder(QObject* parent = nullptr);
    ~Mp3Encoder() override;

    // Prepares the pair without starting. Returns 0 when the input is audio of one or two
    // channels, another value otherwise (then start() must not be called).
    int prepare(const QString& input, const QString& output);
    void setBitrate(qint32 bitsPerSecond); // 32000 .. 160000, applies to the next start
    void setHalfRate(bool half);           // true: 22050 Hz output, false: 44100 Hz
    void start();
    qint32 total() const; // largest progress value, valid after start()
    void stop();
    bool isBusy() const;

signals:
    void progress(qint32 count);
    void ended(bool ok, const QString& error);

private:
    struct Impl;
    Impl* d;
};

} // namespace tf::playback
