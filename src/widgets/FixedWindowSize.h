#pragma once

#include <QObject>

class QWidget;

namespace tf::widgets {

// Keeps a fixed-size top-level window (minimum size == maximum size) at its size on a native
// Wayland session, where the compositor, not the program, decides on maximising and resizing.
//
// A compositor may maximise a window whatever its size hints say (weston does, on a key
// binding), and the protocol obliges the client to take the maximised size; Qt clamps the
// window to its maximum size instead, which the compositor answers with a protocol error that
// ends the program. So on Wayland the window's native maximum size is left open, a maximised
// or full-screen state is given back at once (the compositor then restores the normal size),
// and any other resize the compositor asks for is answered with the fixed size. The widget's
// own minimum and maximum sizes stay equal.
//
// Elsewhere (X11) the window manager is asked, at every show, for a frame without a maximise
// button that does not resize (platform::askForFixedFrame()); a maximised or full-screen state
// that it gives the window all the same is given back at once, as on Wayland.
class FixedWindowSize : public QObject
{
    Q_OBJECT
public:
    explicit FixedWindowSize(QWidget* window); // a child of window

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool nativeWayland_;
};

} // namespace tf::widgets
