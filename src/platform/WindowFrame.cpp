/*
 * Writes a _MOTIF_WM_HINTS property on an X11 window so that the window manager draws a fixed
 * frame. fixedFrame() turns the window's Qt flags into function and decoration bits.
 * askForFixedFrame() interns the atom and replaces the property over the application's own xcb
 * connection. Nothing happens off xcb, for a window without a native handle, or for a frameless
 * window.
 */
#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace tf::platform {

namespace {

// The Motif window manager hints, as window managers read them from _MOTIF_WM_HINTS.
struct MotifHints
{
    // Five 32-bit fields, sent as the property's five items.
    uint32_t flags = 0;
    uint32_t functions = 0;
    uint32_t decorations = 0;
    int32_t inputMode = 0;
    uint32_t status = 0;
};
constexpr uint32_t kHintsFunctions = 1U << 0;
constexpr uint32_t kHintsDecorations = 1U << 1;
constexpr uint32_t kFunctionMove = 1U << 2;
constexpr uint32_t kFunctionMinimise = 1U << 3;
constexpr uint32_t kFunctionClose = 1U << 5;
constexpr uint32_t kDecorationBorder = 1U << 1;
constexpr uint32_t kDecorationTitle = 1U << 3;
constexpr uint32_t kDecorationMenu = 1U << 4;
constexpr uint32_t kDecorationMinimise = 1U << 5;

MotifHints fixedFrame(Qt::WindowFlags flags)
{
    MotifHints hints;
    // Both fields are marked as given; the resize and maximise bits are never set in either.
    hints.flags = kHintsFunctions | kHintsDecorations;
    hints.functions = kFunctionMove;
    hints.decorations = kDecorationBorder | kDecorationTitle;
    // For a window with minimise and close hints: functions = 4 | 8 | 32 = 44, decorations = 2 | 8
    // | 32 = 42.
    if (flags.testFlag(Qt::WindowMinimizeButtonHint)) {
        hints.functions |= kFunctionMinimise;
        hints.decorations |= kDecorationMinimise;
    }
    if (flags.testFlag(Qt::WindowCloseButtonHint))
        hints.functions |= kFunctionClose;
    if (flags.testFlag(Qt::WindowSystemMenuHint))
        hints.decorations |= kDecorationMenu;
    return hints;
}

} // namespace

void askForFixedFrame(QWidget* window)
{
    // Other platforms may offer the X11 interface without a connection (offscreen does).
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle() ||
        window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return;
    const MotifHints hints = fixedFrame(window->windowFlags());
    // The atom names both the property and its type, in 32-bit format, with sizeof(MotifHints) / 4
    // = 5 items.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->windowHandle()->winId()), atom->atom, atom->atom,
                        32, sizeof hints / sizeof(uint32_t), &hints);
    // Flushing sends the request now rather than at Qt's next flush.
    xcb_flush(connection);
    std::free(atom);
}

} // namespace tf::platform
