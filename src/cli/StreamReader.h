#pragma once

#include "core/Result.h"

#include <QByteArray>

namespace tf::cli {

class StopSignals;

// Reads a stream of audio (standard input, a pipe) to its end while SIGINT, SIGTERM and
// SIGHUP still stop the tool: each read waits for the stream or a stop, whichever comes first.
// After a stop, the result is a failure and stop.received() is set.
class StreamReader
{
public:
    // The bytes of descriptor fd copied into an unnamed file of the temporary folder (audio
    // that a codec reads by random access); the open descriptor of that file, which the
    // caller closes.
    static core::Result<core::Failure, int> spool(int fd, StopSignals& stop);
};

} // namespace tf::cli
