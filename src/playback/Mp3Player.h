#pragma once

#include <QObject>
#include <QString>

namespace tf::playback {

// The player component (Mp3Play1): plays an MP3 file to the audio output, or decodes it into
// a 16-bit PCM WAV file, on a worker thread. Signals reach the receiver's thread queued,
// never inside the call that started the work.
//
// One file at a time: open(), then start(); progress() follows a few times a second and
// ended() exactly once per start(), also when open() failed or decoding failed.
class Mp3Player : public QObject
{
    Q_OBJECT
public:
    explicit Mp3Player(QObject* parent = nullptr);
    ~Mp3Player() override;

    // Prepares a file. output "" plays to the audio output; otherwise decodes into that WAV
    // file (written to a temporary file and renamed into place when complete). Returns 0 when
    // the file is ready, another value when it cannot be opened (start() still ends with
    // ended(false, ...)).
    int open(const QString& input, const QString& output);
    void start();              // begins the work of open() and returns at once
    qint32 frameCount() const; // exact number of MPEG frames (VBR included)
    float msPerFrame() const;  // milliseconds per frame
    qint32 lengthMs() const;   // length of the file in milliseconds
    void togglePause();        // paused <-> playing
    void stop();               // ends the work; ended() follows
    bool isBusy() const;

signals:
    void progress(qint32 frame); // the frame being heard (or decoded), never above frameCount()
    void ended(bool ok, const QString& error);

private:
    struct Impl;
    Impl* d;
};

} // namespace tf::playback
