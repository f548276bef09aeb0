#pragma once

#include <QStringList>

namespace tf::cli {

class Console;

// "tag FILE [--artist T] ... | --remove": writes or removes the ID3v1 tag by the tag editor's
// rules. A value the tag cannot hold is refused and the file is left as it was.
class TagCommand
{
public:
    explicit TagCommand(Console& console);
    int run(const QStringList& arguments);
    static QString helpText();

private:
    Console& console_;
};

} // namespace tf::cli
