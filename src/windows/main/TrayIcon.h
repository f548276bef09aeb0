#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class QWidget;

namespace tf::platform {
class NotificationAreaWatch;
}

namespace tf::windows {

// The main window's icon in the notification area. Minimising the main window hides it behind
// the icon (tip "Kaltun Tunefold 1.6"); a double-click on the icon brings the window back to the
// front; the context request opens the menu "Back to the Tavrel", "Cancel", "Exit". Where the
// desktop has no notification area, minimising just minimises: the window is never hidden out
// of reach (on Wayland, where the program cannot bring a minimised window back and the
// compositor may offer no way either, the window is put back on the screen at once).
//
// The icon's notifications arrive as mouse message numbers: 515 (left double-click) and 517
// (right button released, the context request) act; every other number is ignored. While one
// notification is being handled (the menu is open, the window is being restored), further
// notifications are ignored.
//
// When the notification area goes away while the window hides behind the icon (a panel restart,
// a session change), the window is shown again, as a minimise leaves it where no area exists;
// the icon stays asked for, so it shows again when an area comes back, and nothing else changes.
// Minimising while no area is there just minimises.
//
// Platform mapping: a StatusNotifier host (see platform::trayUsesStatusNotifier) reports its
// primary click, the icon's activation, as a single click and never a double-click; there the
// activation counts as the double-click (515). An embedded (XEmbed) icon keeps the rules above.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLeftDoubleClick = 515;
    static constexpr int kRightButtonUp = 517;
    static constexpr int kLeftButtonUp = 514;

    enum class Availability
    {
        Detect,
        Available,      // an embedded (XEmbed) icon
        StatusNotifier, // an icon shown by a StatusNotifier host
        Unavailable
    };

    // mainWindow: the window to hide and restore. An empty icon is replaced by the program icon.
    explicit TrayIcon(QWidget* mainWindow, const QIcon& icon = {},
                      Availability availability = Availability::Detect);
    ~TrayIcon() override;

    bool available();

    // Call from the main window's changeEvent() on QEvent::WindowStateChange. When the window is
    // minimised and a notification area exists, hides the window and shows the icon; returns
    // true in that case.
    bool mainWindowStateChanged();

    void addTrayIcon();    // shows the icon and hides the main window
    void removeTrayIcon(); // removes the icon; nothing happens when none is shown
    bool iconShown() const { return shown_; }

    void notify(int mouseMessage);

    // The notification area has gone: a main window hidden behind the icon is shown again.
    // Called by the area's watch (Availability::Detect); the icon stays asked for.
    void notificationAreaGone();

    // Shows the main window again, hidden behind the icon or not, and removes the icon;
    // toFront: also above the other windows.
    void restoreMainWindow(bool toFront);

    QMenu* menu() { return &menu_; }
    QSystemTrayIcon* systemTrayIcon() { return &tray_; }

signals:
    // "Exit": the icon is removed already; the program is to end at once.
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::NotificationAreaWatch& areaWatch();
    bool hostIsStatusNotifier();
    bool mainWindowMinimised();
    void nativeStateChanged(Qt::WindowState state);
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QPointer<QWidget> window_;
    Availability availability_;
    std::unique_ptr<platform::NotificationAreaWatch> areaWatch_; // Detect only
    QSystemTrayIcon tray_;
    QMenu menu_;
    bool shown_ = false;
    bool trayBusy_ = false;
    int trayMessage_ = 0;
};

} // namespace tf::windows
