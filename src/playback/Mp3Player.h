#pragma once

#include "platform/AudioOutput.h"

#include <QObject>
#include <QString>

namespace tf::playback {

// The player component (Mp3Play1): plays an MP3 file to the audio output, or decodes it into
// a 16-bit PCM WAV file at the stream's rate and channels (RF64 only when the data passes
// 4 GB), on a worker thread. Signals reach the receiver's thread queued,
// never inside the call that started the work.
//
// One file at a time: open(), then start(); progress() follows a few times a second and
// ended() exactly once per start(), also when open() failed or decoding failed.
//
// ended(ok, error): ok is true when the file was played or decoded to its end, or when a
// playback was stopped by stop(); false with a message when the file could not be opened,
// decoding or writing failed, or a decode into a file was stopped (nothing is written then).
// A decode into a file never leaves a partial file, and an existing file of that name is
// replaced only by a complete one.
class Mp3Player : public QObject
{
    Q_OBJECT
public:
    // Bytes of junk the decoder skips between two frames before it takes the audio as ended.
    // Whoever counts a file's frames must use the same limit to come to the same count.
    static constexpr long kResyncLimitBytes = 64L * 1024;

    // Plays through the default audio output (silently at the same pace when none exists).
    explicit Mp3Player(QObject* parent = nullptr);
    // Plays through outputs that the factory makes (on the worker thread).
    explicit Mp3Player(platform::AudioOutputFactory outputs, QObject* parent = nullptr);
    ~Mp3Player() override;

    // Prepares a file. output "" plays to the audio output; otherwise decodes into that WAV
    // file (written to a temporary file and renamed into place when complete). Scans the
    // whole stream to count its frames. Returns 0 when the file is ready, 1 when it cannot be
    // opened as MPEG audio (start() still ends with ended(false, ...)), 2 while busy (the
    // running work is left alone). frameCount(), msPerFrame() and lengthMs() describe the
    // file from here on.
    int open(const QString& input, const QString& output);
    void start();              // begins the work of open() and returns at once
    qint32 frameCount() const; // exact number of MPEG frames (VBR included)
    float msPerFrame() const;  // milliseconds per frame
    qint32 lengthMs() const;   // length of the file in milliseconds
    void togglePause();        // paused <-> playing (playback to the audio output only)
    void stop();               // ends the work and returns once it has ended; ended() follows
    bool isPaused() const;
    bool isBusy() const; // from start() until ended() has been emitted

signals:
    void progress(qint32 frame); // the frame being heard (or decoded), never above frameCount()
    void ended(bool ok, const QString& error);

private:
    struct Impl;
    Impl* d;
};

} // namespace tf::playback
