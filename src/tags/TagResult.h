#pragma once

#include <QString>

namespace tf::tags {

// The outcome of writing to or removing from a file's tag: a code and, on failure, a message
// for the user that names the reason (from the operating system where it gave one).
struct TagResult
{
    enum class Code
    {
        Ok,
        NoFile,     // nothing was opened
        CannotOpen, // missing, unreadable or not writable
        NotRegular, // a folder, device or other non-file
        ReadFailed,
        WriteFailed, // the file is as it was before the attempt
    };

    Code code = Code::Ok;
    QString message;

    bool ok() const { return code == Code::Ok; }
    static TagResult success() { return {}; }
    static TagResult failure(Code code, const QString& message) { return {code, message}; }
};

} // namespace tf::tags
