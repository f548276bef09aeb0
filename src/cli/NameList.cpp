#include "cli/NameList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace tf::cli {

namespace {

constexpr qsizetype kChunk = 1 << 16;
// How much of a name left out a message shows.
constexpr qsizetype kShownStart = 48;
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

NameList::NameList(QString shownName, int fd, bool nulSeparated, std::unique_ptr<QFile> file)
    : shownName_(std::move(shownName)), fd_(fd), file_(std::move(file)),
      separator_(nulSeparated ? '\0' : '\n')
{
}

NameList::Item NameList::next()
{
    using Kind = Item::Kind;
    for (;;) {
        // No name is looked for before the list's start has been seen whole.
        if (!started_ && separator_ == '\n' && !ended_)
            return readChunk();
        const qsizetype end = buffer_.indexOf(separator_, scanned_);
        if (end >= 0) {
            QByteArray name = buffer_.mid(start_, end - start_);
            start_ = scanned_ = end + 1;
            if (passingOver_) {
                passingOver_ = false;
                continue;
            }
            if (separator_ == '\n' && name.endsWith('\r'))
                name.chop(1);
            if (name.isEmpty())
                continue;
            if (name.size() >= kMaxNameBytes)
                return {Kind::TooLong, name.left(kShownStart), QString()};
            return {Kind::Name, std::move(name), QString()};
        }
        // What is left has no separator yet.
        buffer_.remove(0, start_);
        start_ = 0;
        scanned_ = buffer_.size();
        if (passingOver_) {
            buffer_.clear();
            scanned_ = 0;
        } else if (buffer_.size() >= kMaxNameBytes) {
            Item tooLong{Kind::TooLong, buffer_.left(kShownStart), QString()};
            buffer_.clear();
            scanned_ = 0;
            passingOver_ = true;
            return tooLong;
        }
        if (ended_) {
            // A last name without its separator counts too.
            QByteArray name = passingOver_ ? QByteArray() : std::exchange(buffer_, QByteArray());
            passingOver_ = false;
            scanned_ = 0;
            if (separator_ == '\n' && name.endsWith('\r'))
                name.chop(1);
            if (name.size() >= kMaxNameBytes)
                return {Kind::TooLong, name.left(kShownStart), QString()};
            if (!name.isEmpty())
                return {Kind::Name, std::move(name), QString()};
            return {Kind::End, QByteArray(), QString()};
        }
        return readChunk();
    }
}

NameList::Item NameList::readChunk()
{
    using Kind = Item::Kind;
    // Only what can be read without waiting: the caller waits in its event loop.
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, 0) == 0)
        return {Kind::Wait, QByteArray(), QString()};
    const qsizetype before = buffer_.size();
    buffer_.resize(before + kChunk);
    const ssize_t n = ::read(fd_, buffer_.data() + before, size_t(kChunk));
    const int error = errno;
    buffer_.resize(before + std::max<qsizetype>(n, 0));
    if (n < 0) {
        if (error == EINTR || error == EAGAIN)
            return {Kind::Again, QByteArray(), QString()};
        ended_ = true;
        buffer_.clear();
        start_ = scanned_ = 0;
        return {Kind::Failed, QByteArray(), QString::fromLocal8Bit(std::strerror(error))};
    }
    if (n == 0)
        ended_ = true;
    // A list of lines written by an editor may start with a byte order mark.
    if (!started_ && separator_ == '\n' && (buffer_.size() >= kByteOrderMark.size() || ended_)) {
        started_ = true;
        if (buffer_.startsWith(kByteOrderMark))
            buffer_.remove(0, kByteOrderMark.size());
    }
    return {Kind::Again, QByteArray(), QString()};
}

} // namespace tf::cli
