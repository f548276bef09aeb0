#pragma once

#include <QJsonObject>
#include <QString>

namespace tf::cli {

// The records of --json, one object a line, the same keys for every command:
//   {"command", "file", "status", "output", "reason", ...the command's own data}
// for each input file, and {"command", "summary": {"done", "failed", "skipped"}} at the end of
// a command that handles several files. A file is named in its shown form (a byte that is not
// UTF-8 as \xHH), since JSON text is Unicode; output and reason are null where there is none.
// A name that is not valid UTF-8 has its bytes beside it, in hexadecimal ("file_bytes",
// "output_bytes"), since its shown form may be that of another name (the four characters
// \xFF); a valid UTF-8 name has no such key and is its own text.
class JsonRecord
{
public:
    static QJsonObject file(const QString& command, const QString& file, const QString& status,
                            const QString& output, const QString& reason);
    static QJsonObject summary(const QString& command, int done, int failed, int skipped);
};

} // namespace tf::cli
