#pragma once

#include "app/AppServices.h"
#include "app/core/AppState.h"
#include "app/core/MainControls.h"
#include "app/shell/HelpLinks.h"
#include "conversion/DecodingRun.h"
#include "conversion/EncodingRun.h"
#include "conversion/EncodingSettings.h"
#include "playback/Mp3Encoder.h"
#include "playback/Mp3Player.h"
#include "playback/Transport.h"
#include "playback/WaveAudioDevice.h"
#include "playback/WaveCommands.h"
#include "project/CommonDialog.h"
#include "project/ProjectCommands.h"
#include "project/ProjectList.h"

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
// (status text, position bar or progress bar, clock), the menus, and the state all commands
// share. Every command of the program starts here.
class Tavrel2 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tavrel2(AppServices services, QWidget* parent = nullptr);
    ~Tavrel2() override;

    AppState& state() { return state_; }
    MainControls& controls() { return controls_; }
    ProjectList& projectList() { return list_; }
    playback::Transport& transport() { return transport_; }
    playback::WaveCommands& waveCommands() { return wave_; }
    project::ProjectCommands& projectCommands() { return projectCommands_; }
    conversion::EncodingRun& encodingRun() { return encodingRun_; }
    conversion::DecodingRun& decodingRun() { return decodingRun_; }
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

    AppServices services_;
    AppState state_;
    MainControls controls_;
    ProjectList list_;

    project::CommonDialog commonDialog_;
    project::ProjectCommands projectCommands_;
    shell::HelpLinks help_;
    playback::Mp3Player player_;
    playback::Mp3Player decoder_; // the decoding run's own
    playback::Mp3Encoder encoder_;
    playback::WaveAudioDevice device_;
    playback::WaveCommands wave_;
    playback::Transport transport_;
    conversion::EncodingSettings encodingSettings_;
    conversion::EncodingRun encodingRun_;
    conversion::DecodingRun decodingRun_;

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
