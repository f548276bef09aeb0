#pragma once

#include "ScriptedPlayer.h"

#include <QList>
#include <QPointer>

namespace tf::fake {

// The script that every stand-in decoder of a decoding run follows (one decoder per file):
// one log of their calls in the order made, and the steps a test drives.
class DecoderScript : public PlayerScript
{
public:
    // Makes the decoders that follow this script; the script outlives them.
    codec::PlayerFactory factory();

    // Progress of, and the end of, the oldest decode that waits for finish().
    void sendProgress(qint32 frame);
    void finish(bool ok);
    // One of the decoders works.
    bool isBusy() const;

private:
    ScriptedPlayer* oldestBusy() const;

    QList<QPointer<ScriptedPlayer>> made_;
};

} // namespace tf::fake
