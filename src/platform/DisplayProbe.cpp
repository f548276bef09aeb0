/*
 * Checks, without Qt, whether a windowing platform could start, by trying a connection to its
 * server socket and closing it at once. anyReachable() walks the platform list and sends xcb
 * entries to x11Reachable() and wayland entries to waylandReachable(). Those read the display name
 * or the environment and end in one of two socket helpers. Nothing is kept between calls; each
 * call opens and closes its own descriptors.
 */
#include "platform/DisplayProbe.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tf::platform {

namespace {

// A local stream socket at path (abstract when abstract is set) accepts a connection.
bool unixSocketAnswers(const QByteArray& path, bool abstract)
{
    // The address is zero-filled, so with offset 1 the first byte of sun_path stays NUL, which
    // marks a Linux abstract socket name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    // An empty path, or one that does not fit with a byte to spare after the offset, is treated as
    // unreachable rather than cut short.
    if (path.isEmpty() || size_t(path.size()) + offset >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The length covers the name exactly, with no trailing NUL; an abstract name's length must
    // match it byte for byte.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()));
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return answers;
}

// Resolves host and port through getaddrinfo and tries each result until one connects; a failed
// lookup, or no connection at all, gives false.
bool tcpAnswers(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool answers = false;
    for (addrinfo* a = found; a && !answers; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        answers = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return answers;
}

} // namespace

bool DisplayProbe::anyReachable(const QString& choice, const QString& display)
{
    // Empty entries are skipped, so "" or ";;" means Qt's default and counts as reachable.
    const QStringList platforms = choice.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (platforms.isEmpty())
        return true; // Qt's own default, whatever it is
    for (const QString& entry : platforms) {
        // "xcb:option=value" carries the plugin's options after the colon.
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (x11Reachable(display))
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (waylandReachable())
                return true;
        } else {
            // Any other platform ends the search at once, so "xcb;offscreen" is reachable even
            // with no X server running.
            return true;
        }
    }
    // Reached only when every entry was xcb or wayland and none of their sockets answered.
    return false;
}

bool DisplayProbe::x11Reachable(const QString& display)
{
    const QString name = display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
    // [protocol/][host]:number[.screen]
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    QString host = name.left(colon);
    if (const int slash = host.indexOf(QLatin1Char('/')); slash >= 0)
        host = host.mid(slash + 1);
    bool isNumber = false;
    // The screen part is dropped, so "localhost:10.0" gives display 10.
    const int number = name.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    if (host.startsWith(QLatin1Char('/'))) // a socket path (launchd style)
        return unixSocketAnswers(QFile::encodeName(name.left(colon)), false);
    if (!isNumber || number < 0)
        return false;
    // A local display tries the abstract socket first and then the file socket; for example, ":0"
    // tries "/tmp/.X11-unix/X0" both ways.
    if (host.isEmpty() || host == QLatin1String("unix")) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        return unixSocketAnswers(path, true) || unixSocketAnswers(path, false);
    }
    // A remote display uses TCP port 6000 plus the display number, so "localhost:10" tries port
    // 6010.
    return tcpAnswers(QFile::encodeName(host), 6000 + number);
}

bool DisplayProbe::waylandReachable()
{
    // With WAYLAND_DISPLAY unset, the compositor's usual default name is tried.
    QString socket = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (socket.isEmpty())
        socket = QStringLiteral("wayland-0");
    // A relative socket name lives under XDG_RUNTIME_DIR; without that variable there is nowhere
    // to look, so the compositor is taken as unreachable.
    if (!socket.startsWith(QLatin1Char('/'))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        socket = runtime + QLatin1Char('/') + socket;
    }
    return unixSocketAnswers(QFile::encodeName(socket), false);
}

} // namespace tf::platform
