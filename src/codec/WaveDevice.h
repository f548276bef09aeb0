#pragma once

#include "core/Result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tf::codec {

// What plays a WAV file: one file at a time, opened at its start. Used from one thread.
//
// Every call but open() acts on the file that is open and does nothing when none is.
class WaveDevice
{
public:
    virtual ~WaveDevice() = default;

    // Closes what is open, then opens the WAV file at path at its start. A failure (no such
    // file, or no WAV audio the device can play) leaves nothing open and says why.
    virtual core::Result<> open(const QString& path) = 0;
    // Plays from the current position (resumes after pause()); returns at once. The file stays
    // open when it has played to its end.
    virtual void play() = 0;
    // Holds the playback at its position.
    virtual void pause() = 0;
    // Ends the playback and returns once it has stopped; the position stays where it ended.
    virtual void stop() = 0;
    // Stops and closes the file.
    virtual void close() = 0;
    // The open file's length in milliseconds; empty when nothing is open.
    virtual std::optional<qint64> lengthMs() const = 0;
};

} // namespace tf::codec
