#pragma once

#include "engine/Engine.h"
#include "state/Command.h"
#include "windows/main/MenuAction.h"

#include <QMainWindow>
#include <QTimer>

#include <array>

class QAction;
class QListView;
class QListWidget;
class QProgressBar;
class QPushButton;
class QLabel;
class QScrollBar;

namespace tf::widgets {
class Label3D;
}
namespace tf::windows {

class ListDropTarget;
class ToolbarButtons;
class TrayIcon;

// The main window: the project list, the six command buttons, the toolbar, the status band
// (status text, position bar or progress bar, clock) and the menus. It presents an engine it
// does not own: it mirrors the engine's controls and forwards every command to it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(engine::Engine& engine, QWidget* parent = nullptr);
    ~MainWindow() override;

    engine::Engine& engine() const { return engine_; }
    ToolbarButtons* toolbar() const { return toolbar_; }
    TrayIcon* tray() const { return tray_; }

    // Controls by their roles, for the commands and the tests.
    QListView* listView() const { return listView_; }
    QPushButton* projectHeader() const { return projectHeader_; } // "Project files:", disabled
    QPushButton* button(state::Command command) const { return buttons_[state::commandIndex(command)]; }
    QScrollBar* positionBar() const { return positionBar_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* statusLabel() const { return statusLabel_; }
    widgets::Label3D* bannerLabel() const { return bannerLabel_; }
    widgets::Label3D* clockLabel() const { return clockLabel_; }
    QAction* action(MenuAction entry) const { return actions_[menuActionIndex(entry)]; }

    void play();
    void pause();
    void stop();
    void endProgram(); // ends the program at once: no Stop, no tray removal
    // Shows the window again, out of the tray too, in front of the others; an open message box
    // or child window comes to the front with it and keeps the keyboard.
    void bringToFront();
    // Makes the list's entry at row the current and only selected one (the selection stays while
    // a run walks the list) and scrolls it into view.
    void showEntry(int row);
    void showMp3Information();
    void showEncodingSettings();
    void showSystemInfo();
    void showAbout();

signals:
    void stopRequested(); // emitted by stop(), so tests can see the order on closing

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void wireCommands();
    void mirrorControls();
    void tickClock();

    engine::Engine& engine_;

    QWidget* surface_ = nullptr;
    QListWidget* projectFrame_ = nullptr;
    QPushButton* projectHeader_ = nullptr;
    std::array<QPushButton*, state::kAllCommands.size()> buttons_{};
    std::array<QAction*, kMenuActionCount> actions_{};
    QListView* listView_ = nullptr;
    QScrollBar* positionBar_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    widgets::Label3D* bannerLabel_ = nullptr;
    widgets::Label3D* clockLabel_ = nullptr;
    ToolbarButtons* toolbar_ = nullptr;
    TrayIcon* tray_ = nullptr;
    ListDropTarget* drop_ = nullptr;
    QTimer clockTimer_;
};

} // namespace tf::windows
