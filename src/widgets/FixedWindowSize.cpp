#include "widgets/FixedWindowSize.h"

#include "platform/WindowFrame.h"
#include "platform/WindowStacking.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tf::widgets {

namespace {
constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

bool isFixed(const QWidget* w)
{
    return w->minimumSize() == w->maximumSize();
}
} // namespace

FixedWindowSize::FixedWindowSize(QWidget* window)
    : QObject(window), window_(window), nativeWayland_(platform::nativeWayland())
{
    window_->installEventFilter(this);
}

bool FixedWindowSize::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || !isFixed(window_))
        return QObject::eventFilter(watched, event);
    if (!nativeWayland_) {
        // Each show may come with a new native window, or with Qt's hints written anew: asked
        // before the window is mapped, and again once it is, since Qt makes the X window anew
        // as it maps it after a change of some flags (staying on top).
        if (event->type() == QEvent::Show) {
            platform::askForFixedFrame(window_);
            QTimer::singleShot(0, window_, [w = window_] { platform::askForFixedFrame(w); });
        }
        // The frame offers no maximise, but a window manager may still make a window full screen
        // (a key binding, a request of another program): that state is given back at once.
        if (event->type() == QEvent::WindowStateChange && (window_->windowState() & kLargeStates))
            QTimer::singleShot(0, window_, [w = window_] {
                w->setWindowState(w->windowState() & ~kLargeStates);
                w->resize(w->minimumSize());
            });
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Show:
        // Each show may come with a new native window (a change of flags makes one).
        if (QWindow* handle = window_->windowHandle())
            handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        break;
    case QEvent::WindowStateChange:
        if (window_->windowState() & kLargeStates) {
            QTimer::singleShot(0, window_,
                               [w = window_] { w->setWindowState(w->windowState() & ~kLargeStates); });
        }
        break;
    case QEvent::Resize:
        if (!(window_->windowState() & kLargeStates) && window_->size() != window_->minimumSize()) {
            QTimer::singleShot(0, window_, [w = window_] {
                if (!(w->windowState() & kLargeStates))
                    w->resize(w->minimumSize());
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tf::widgets
