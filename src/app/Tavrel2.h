#pragma once

#include "engine/Engine.h"

#include <QMainWindow>
#include <QTimer>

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
namespace tf::shell {
class ListDropTarget;
class ToolbarButtons;
class TrayIcon;
} // namespace tf::shell

namespace tf {

// The main window: the project list, the six command buttons, the toolbar, the status band
// (status text, position bar or progress bar, clock) and the menus. It presents an engine it
// does not own: it mirrors the engine's controls and forwards every command to it.
class Tavrel2 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tavrel2(Engine& engine, QWidget* parent = nullptr);
    ~Tavrel2() override;

    Engine& engine() const { return engine_; }
    shell::ToolbarButtons* toolbar() const { return toolbar_; }
    shell::TrayIcon* tray() const { return tray_; }

    // Controls by their names, for the commands and the tests.
    QListView* List2() const { return list2_; }
    QPushButton* command(int n) const; // Command1 .. Command7
    QScrollBar* HScroll1() const { return hscroll1_; }
    QProgressBar* ProgressBar1() const { return progressBar1_; }
    QLabel* Label3() const { return label3_; }
    widgets::Label3D* Label3D1() const { return label3d1_; }
    widgets::Label3D* Label3D2() const { return label3d2_; }
    QAction* action(const QString& objectName) const;

    void Play();
    void Pause();
    void Stop();
    void End(); // ends the program at once: no Stop, no tray removal
    void ShowMp3Information();
    void ShowEinst();
    void ShowSystemInfo();
    void ShowAbout();

signals:
    void stopRequested(); // emitted by Stop(), so tests can see the order on closing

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
    void placeTwips(QWidget* w, int left, int top, int width, int height);

    Engine& engine_;

    QWidget* surface_ = nullptr;
    QPushButton* commands_[8] = {};
    QListWidget* list1_ = nullptr;
    QListView* list2_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QLabel* label3_ = nullptr;
    widgets::Label3D* label3d1_ = nullptr;
    widgets::Label3D* label3d2_ = nullptr;
    shell::ToolbarButtons* toolbar_ = nullptr;
    shell::TrayIcon* tray_ = nullptr;
    shell::ListDropTarget* drop_ = nullptr;
    QTimer timer1_;
};

} // namespace tf
