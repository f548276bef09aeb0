#pragma once

#include "sysinfo/SystemInfoModel.h"
#include "widgets/ChildWindow.h"

#include <QTimer>

class QLabel;
class QPushButton;

namespace tf::windows {

// The system information window: a borderless light-blue window with eight rows of facts
// about this computer (SystemInfoModel's texts) and an OK button. Open it with open() (it disables its owner
// and goes topmost). Whenever it becomes the active window it fills all eight rows; the three memory rows are
// refreshed every refreshMs milliseconds for as long as it is open. OK, Enter and Esc close it; so does any
// other window of the program becoming active. Its owner is enabled again on every way of closing. The window
// deletes itself when closed.
class SystemInfoWindow : public widgets::ChildWindow
{
    Q_OBJECT
public:
    // Often enough that a change in free memory shows within 100 ms, rarely enough that
    // an open window costs next to nothing.
    static constexpr int kRefreshMs = 50;

    explicit SystemInfoWindow(QWidget* owner, sysinfo::SystemFacts::Sources sources = {},
                              int refreshMs = kRefreshMs);

    QPushButton* okButton() const { return okButton_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void activate();
    void deactivate();
    void refreshMemory();
    void okClicked();

    sysinfo::SystemInfoModel model_;
    QTimer refreshTimer_;
    QLabel* systemLabel_;       // System
    QLabel* computerNameLabel_; // Computer name
    QLabel* userNameLabel_;     // User name
    QLabel* cpuLabel_;          // CPU
    QLabel* cpuCountLabel_;     // Number of CPUs
    QLabel* totalMemoryLabel_;  // Whole RAM
    QLabel* usedMemoryLabel_;   // Used RAM
    QLabel* freeMemoryLabel_;   // Free RAM
    QPushButton* okButton_;
    bool activated_ = false;
};

} // namespace tf::windows
