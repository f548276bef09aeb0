#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace tf::cli {

// The names of a list (--files-from) as they arrive, one a line or NUL-separated, in bounded
// memory: a name is handed on as soon as its end has been read, so that a list from a pipe is
// worked on while it is written and an endless one (yes a.wav) never piles up. A name of
// kMaxNameBytes or more (no path is that long) is refused and the rest of it passed over. A
// list of lines may end its lines with CR LF, and a byte order mark at its start is no part of
// its first name; empty names are left out. next() never waits for the list.
class NameList
{
public:
    // No path is as long as the system's PATH_MAX, its terminating NUL counted.
    static constexpr qsizetype kMaxNameBytes = 4096;

    // What next() found.
    struct Item
    {
        enum class Kind
        {
            Name,    // name: a name, as its bytes
            TooLong, // name: the start of a name that was left out
            Again,   // read some of the list; ask again
            Wait,    // nothing can be read now: ask again once descriptor() can be read
            End,     // the list has ended
            Failed,  // reason: why the list cannot be read (the system's words)
        };
        Kind kind = Kind::End;
        QByteArray name;
        QString reason;
    };

    // The list on descriptor fd, which file (when given) holds open; shownName names the list
    // in messages ("standard input", or its path as shown).
    NameList(QString shownName, int fd, bool nulSeparated, std::unique_ptr<QFile> file = {});

    Item next();
    int descriptor() const { return fd_; }
    const QString& shownName() const { return shownName_; }

private:
    // Reads one chunk of what the list holds now into buffer_ (Again), or finds nothing to
    // read yet (Wait), or that the list cannot be read (Failed).
    Item readChunk();

    QString shownName_;
    int fd_;
    std::unique_ptr<QFile> file_;
    char separator_;
    QByteArray buffer_;        // what has been read of the names not yet handed on
    qsizetype start_ = 0;      // where in buffer_ the next name starts
    qsizetype scanned_ = 0;    // bytes of buffer_ known to hold no separator
    bool started_ = false;     // the list's first bytes have been looked at (a byte order mark)
    bool passingOver_ = false; // the rest of a name that was too long is being passed over
    bool ended_ = false;
};

} // namespace tf::cli
