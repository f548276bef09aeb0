#pragma once

#include <QStringList>

namespace tf::cli {

class Console;

// "info FILE...": for each MP3 file what the tag editor shows: the first frame header's
// labels and the ID3v1 tag's fields with the genre's name.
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
