#pragma once

#include <QStringList>

namespace tf::cli {

class Console;
class StopSignals;

// "gain FILE|DIR...": measures the loudness of MP3 files (EBU R128, by libebur128, decoded by
// libmpg123 on every core) and writes ReplayGain 2.0 tags into their ID3v2 tags: the track's
// gain to the reference of -18 LUFS and its peak, with --album the album's too (per folder, or
// per album tag). Every other frame, and the ID3v1 tag, stay as they are.
class GainCommand
{
public:
    GainCommand(Console& console, StopSignals& stop);
    int run(const QStringList& arguments);
    static QString helpText();

private:
    Console& console_;
    StopSignals& stop_;
};

} // namespace tf::cli
