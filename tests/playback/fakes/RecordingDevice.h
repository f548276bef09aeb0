#pragma once

#include "codec/MciDevice.h"

#include <QByteArrayList>

namespace tf::fake {

// A wave-audio device that records the command strings and answers "status <alias> length
// wait" with lengthMs while a file is open (a non-empty path was opened).
class RecordingDevice : public codec::MciDevice
{
public:
    quint32 sendString(const QByteArray& command, QByteArray* reply, int replyLength) override;
    QByteArrayList commands;
    qint64 lengthMs = 183456;
    bool open = false;
};

} // namespace tf::fake
