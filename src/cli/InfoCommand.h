#pragma once

#include <QStringList>

namespace tf::cli {

class Console;

// "info FILE...": for each MP3 file the facts of its stream (duration, bitrate, channels and
// mode, version, layer, rate, encoder delay and padding) and the fields of its tags.
class InfoCommand
{
public:
    explicit InfoCommand(Console& console);
    int run(const QStringList& arguments);
    static QString helpText();

private:
    Console& console_;
};

} // namespace tf::cli
