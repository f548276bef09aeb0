/*
 * Passes file names from a second program start to the running one over a local socket. A message
 * is an 8-byte magic, a 4-byte big-endian body length and then each name's bytes followed by a
 * NUL. The receiver listens, collects each connection's bytes and checks them as they grow. It
 * answers a complete, valid message with one kTaken byte and then emits filesReceived. send()
 * first checks the socket file, then writes the message and waits in a local event loop for that
 * byte or the timeout.
 */
#include "platform/FileHandOver.h"

#include "core/FileNameBytes.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace tf::platform {

namespace {

constexpr QByteArrayView kMagic = "TFFILES1";
// The header is 12 bytes: the magic, then a 32-bit body length.
constexpr qsizetype kHeaderBytes = kMagic.size() + 4;
constexpr char kTaken = 1;

// The body's length a message's complete header announces.
qint64 announcedBodyBytes(const QByteArray& received)
{
    // Reads the four bytes after the magic; callers must first make sure that at least
    // kHeaderBytes have arrived.
    return qFromBigEndian<quint32>(received.constData() + kMagic.size());
}

} // namespace

FileHandOver::FileHandOver(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath))
{
    // Only the current user may connect to the server.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &FileHandOver::acceptConnection);
}

FileHandOver::~FileHandOver() = default;

core::Result<FileHandOver::Failure> FileHandOver::listen()
{
    if (server_.isListening())
        return {};
    // Any socket file left at the path by an earlier server is removed first, or listen() would
    // fail on it; a server already listening is left alone.
    QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_))
        return core::Result<Failure>::failure(Failure::ListenFailed, server_.errorString());
    return {};
}

// For example, {"/a", "/bc"} gives the body "/a\0/bc\0" of 7 bytes, so 19 bytes in all; an empty
// list gives just the 12-byte header.
QByteArray FileHandOver::encode(const QStringList& names)
{
    QByteArray body;
    for (const QString& name : names) {
        body += core::fileNames::toBytes(name);
        body += '\0';
    }
    QByteArray message(kHeaderBytes, Qt::Uninitialized);
    std::copy(kMagic.begin(), kMagic.end(), message.begin());
    qToBigEndian<quint32>(quint32(body.size()), message.data() + kMagic.size());
    return message + body;
}

std::optional<QStringList> FileHandOver::decode(const QByteArray& message)
{
    // Short-circuiting means the announced length is read only after the size check has passed.
    if (message.size() < kHeaderBytes || !message.startsWith(kMagic) ||
        announcedBodyBytes(message) != message.size() - kHeaderBytes || message.size() > kMaxMessageBytes)
        return std::nullopt;
    QStringList names;
    if (message.size() == kHeaderBytes)
        return names; // no names: a start without files
    // The shortest name is one byte and its NUL.
    if (message.size() < kHeaderBytes + 2 || !message.endsWith('\0'))
        return std::nullopt;
    // The final NUL is cut off, so the body "/a\0/bc" splits at NULs into "/a" and "/bc".
    const QByteArrayView body = QByteArrayView(message).sliced(kHeaderBytes).chopped(1);
    // The <= bound lets the last name, which has no separator after it, be read; a doubled NUL
    // produces an empty name, which fails the '/' check.
    for (qsizetype start = 0; start <= body.size();) {
        qsizetype end = body.indexOf('\0', start);
        if (end < 0)
            end = body.size();
        const QByteArrayView name = body.sliced(start, end - start);
        if (!name.startsWith('/'))
            return std::nullopt; // empty or relative: not a name this program could have sent
        names.append(core::fileNames::fromBytes(name.toByteArray()));
        start = end + 1;
    }
    return names;
}

void FileHandOver::acceptConnection()
{
    // Every connection waiting at the time is handled, not just the first.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // The buffer is shared so that it lives as long as the readyRead handler, across as many
        // reads as the message takes.
        auto received = std::make_shared<QByteArray>();
        const auto drop = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that stops half-way is not waited for longer than this.
        QTimer::singleShot(kReadTimeoutMs, socket, drop);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received, drop] {
            *received += socket->readAll();
            if (received->size() < kHeaderBytes) {
                // The header may come in parts: what has come of the magic must be its start.
                if (!kMagic.startsWith(
                        QByteArrayView(*received).first(std::min(received->size(), kMagic.size()))))
                    drop();
                return;
            }
            const qint64 whole = kHeaderBytes + announcedBodyBytes(*received);
            // A wrong magic, an announced size above the limit, or bytes beyond the announced end
            // all drop the connection.
            if (!received->startsWith(kMagic) || whole > kMaxMessageBytes || received->size() > whole) {
                drop();
                return;
            }
            // Not everything has arrived yet; the next readyRead adds the rest.
            if (received->size() < whole)
                return;
            const std::optional<QStringList> names = decode(*received);
            if (!names) {
                drop();
                return;
            }
            // The single acknowledgement byte is what send() waits for before it counts the names
            // as delivered.
            socket->write(&kTaken, 1);
            socket->disconnectFromServer();
            // Out of the socket's own signal: what the names start may run event loops.
            QTimer::singleShot(0, this, [this, names = *names] { emit filesReceived(names); });
        });
    }
}

core::Result<FileHandOver::Failure> FileHandOver::send(const QString& socketPath, const QStringList& names,
                                                       int timeoutMs)
{
    // Names go only to a socket of this user's own (in a shared temporary folder another user
    // could have put one there).
    struct stat socketFile = {};
    // lstat does not follow links, so the path itself must be a socket owned by the effective
    // user.
    if (::lstat(QFile::encodeName(socketPath).constData(), &socketFile) != 0 ||
        !S_ISSOCK(socketFile.st_mode) || socketFile.st_uid != ::geteuid())
        return core::Result<Failure>::failure(Failure::NotDelivered,
                                              QStringLiteral("no socket of this user at %1").arg(socketPath));
    QLocalSocket socket;
    QEventLoop loop;
    bool taken = false;
    // The timeout ends the wait even when the other side never answers.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        // Only a first byte equal to kTaken counts as accepted; any other reply still ends the
        // wait.
        taken = socket.read(1) == QByteArray(1, kTaken);
        loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    const QByteArray message = encode(names);
    bool written = false;
    // The flag ensures the message is written only once, whether the connected signal or the
    // immediate state check below gets there first.
    const auto writeOnce = [&] {
        if (!written)
            written = socket.write(message) == message.size();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, writeOnce);
    socket.connectToServer(socketPath);
    if (socket.state() == QLocalSocket::ConnectedState)
        writeOnce();
    // An error met at once has been reported already, before the loop could hear it.
    if (socket.state() != QLocalSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // UnknownSocketError means no socket error was seen, so the failure was a timeout or a wrong
    // reply.
    if (!taken) {
        return core::Result<Failure>::failure(Failure::NotDelivered,
                                              socket.error() == QLocalSocket::UnknownSocketError
                                                  ? QStringLiteral("the running program did not answer")
                                                  : socket.errorString());
    }
    return {};
}

} // namespace tf::platform
