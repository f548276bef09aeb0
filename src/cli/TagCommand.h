#pragma once

#include <QJsonValue>
#include <QStringList>

namespace tf::cli {

class Console;

// "tag FILE... [--artist T] ... | --remove": writes or removes the ID3v1 tag of each file by
// the tag editor's rules, the fields given going into the file's ID3v2 tag as well where it has
// one. A value the tag cannot hold is refused before any file is touched; a file that cannot be
// tagged is reported and the rest are tagged.
class TagCommand
{
public:
    explicit TagCommand(Console& console);
    int run(const QStringList& arguments);
    static QString helpText();

private:
    // One file's line (text) or object (--json): status, and the reason of a failure.
    void report(const QString& path, const QString& status, const QString& detail, const QString& reason);

    Console& console_;
};

} // namespace tf::cli
