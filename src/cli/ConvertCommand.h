#pragma once

#include "conversion/ConversionKind.h"

#include <QStringList>

namespace tf::cli {

class Console;
class StopSignals;

// "encode" (WAV to MP3) and "decode" (MP3 to WAV) over files, folders, project files and
// standard input; see helpText().
class ConvertCommand
{
public:
    enum class Direction
    {
        Encode,
        Decode,
    };

    ConvertCommand(Direction direction, Console& console, StopSignals& stop);
    // arguments: the command's own, without the program and the command's name. Returns the
    // exit code.
    int run(const QStringList& arguments);
    QString helpText() const;

    // Whether an INPUT is audio read as a stream, as "-" is: a pipe (a FIFO, a process
    // substitution's /dev/fd/N) or an open descriptor by its name (/dev/stdin). Its output goes
    // to standard output.
    static bool isStream(const QString& argument);
    // Whether an INPUT names standard input: "-", /dev/stdin, /dev/fd/0, /proc/self/fd/0.
    static bool isStandardInput(const QString& argument);

private:
    QString name() const;

    Direction direction_;
    conversion::ConversionKind kind_;
    Console& console_;
    StopSignals& stop_;
};

} // namespace tf::cli
