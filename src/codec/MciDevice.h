#pragma once

#include <QByteArray>

namespace tf::codec {

// A device that takes media-control command strings ("Open <path> Type Waveaudio alias wav",
// "Play wav", "status wav length wait", ...). A path travels in double quotes, each double
// quote inside it written twice, so that no file name can add words to a command. Returns 0
// when the command was carried out, an error code otherwise (a rejected command is carried
// out in no part). A reply, when the command has one, is written into *reply truncated to
// replyLength - 1 bytes plus a NUL.
class MciDevice
{
public:
    virtual ~MciDevice() = default;
    virtual quint32 sendString(const QByteArray& command, QByteArray* reply, int replyLength) = 0;
};

} // namespace tf::codec
