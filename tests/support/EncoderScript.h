#pragma once

#include "codec/Encoder.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace tf::fake {

class ScriptedEncoder;

// What the stand-in encoders do, shared by all the encoders it makes (one per file of a run):
// one log of their calls in the order made, and the steps a test drives.
class EncoderScript
{
public:
    QStringList calls; // "prepare <in>|<out>", "bitrate <n>", "samplerate <hertz>", "start"
    qint32 totalCount = 8;
    int manualStarts = 0;       // this many next starts wait for finish()
    bool failOnStart = false;   // a start ends unsuccessfully, writing nothing
    bool corruptOutput = false; // writes a file that is no MP3 and reports success

    // Makes the encoders that follow this script; the script outlives them.
    codec::EncoderFactory factory();

    // Progress of, and the end of, the oldest start that waits for finish().
    void sendProgress(qint32 count);
    // Ends that work: writes the file first (ok), then ended() follows.
    void finish(bool ok);
    // One of the encoders works.
    bool isBusy() const;

private:
    friend class ScriptedEncoder;
    QList<QPointer<ScriptedEncoder>> made_;
    QList<QPointer<ScriptedEncoder>> waiting_;
};

} // namespace tf::fake
