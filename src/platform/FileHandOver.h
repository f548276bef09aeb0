#pragma once

#include "core/Result.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tf::platform {

// The channel on which a second start of the program hands the files it was given to the
// instance that runs already: a local socket beside the single-instance lock, listened on by
// the instance that holds the lock and open to the user only.
//
// A message is the bytes "TFFILES1", the length of the body (4 bytes, big-endian) and the body:
// each name's bytes (core::fileNames::toBytes) followed by a NUL; an empty body hands over no
// names (a start without files asks the running program to come forward). The listener answers one byte
// once it has taken the names. Whatever arrives is only ever taken as file names: a message that
// is malformed, larger than kMaxMessageBytes, not complete within kReadTimeoutMs, or that holds
// an empty or relative name is dropped whole, unanswered.
class FileHandOver : public QObject
{
    Q_OBJECT
public:
    enum class Failure
    {
        ListenFailed, // listen(): the socket could not be made
        NotDelivered, // send(): nobody listens, or the listener did not answer in time
    };

    static constexpr qsizetype kMaxMessageBytes = 16 * 1024 * 1024;
    static constexpr int kReadTimeoutMs = 5000;

    explicit FileHandOver(QString socketPath, QObject* parent = nullptr);
    ~FileHandOver() override;

    // For the instance holding the lock: listens at the socket path. A socket file left there by
    // an instance that ended without removing it is replaced (holding the lock proves it stale).
    core::Result<Failure> listen();

    // For a second start: hands the absolute names to the listener at socketPath, a socket of
    // this user's own, and waits, with the calling thread's events processed, until it has
    // answered or timeoutMs has passed.
    static core::Result<Failure> send(const QString& socketPath, const QStringList& names, int timeoutMs);

    // The message carrying the names, and the names a whole message carries (nothing for
    // anything that is not one, by the rules above).
    static QByteArray encode(const QStringList& names);
    static std::optional<QStringList> decode(const QByteArray& message);

signals:
    // A second start handed these names over (absolute, in the order it was given them; none
    // from a start without files).
    void filesReceived(const QStringList& names);

private:
    void acceptConnection();

    QString socketPath_;
    QLocalServer server_;
};

} // namespace tf::platform
