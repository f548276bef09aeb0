/*
 * Keeps an open flag that the Open and Close commands set. While the flag is false, every command
 * other than Open returns 263, Close included.
 */
#include "RecordingDevice.h"

namespace tf::fake {

quint32 RecordingDevice::sendString(const QByteArray& command, QByteArray* reply, int replyLength)
{
    commands.append(command);
    if (command.startsWith("Open ")) {
        open = !command.startsWith("Open  ");
        return open ? 0 : 263;
    }
    if (command.startsWith("Close "))
        open = false;
    if (command.startsWith("status ") && reply) {
        if (!open)
            return 263;
        const QByteArray digits = QByteArray::number(lengthMs);
        // The digits are cut to replyLength - 1 so a NUL always follows them; a status command
        // without a reply buffer gets no text.
        reply->fill('\0', replyLength);
        reply->replace(0, qMin<int>(digits.size(), replyLength - 1), digits.left(replyLength - 1));
    }
    return open ? 0 : 263;
}

} // namespace tf::fake
