#pragma once

#include "sysinfo/AboutModel.h"
#include "widgets/ChildWindow.h"

class QLabel;
class QPushButton;

namespace tf::windows {

// The About window: logo, name, version (whose colour cycles every 6.2 s, afresh at every
// opening), two legal notices, "&OK" and "&System Info". Open it with open() (it disables its
// owner and goes topmost). It has no close button and ignores the window manager's close;
// "&OK", Enter and Esc close it. "&System Info" starts the operating system's
// system-information tool through the model (AboutModel::startSystemInfoTool, which says so
// through boxes when it cannot), and then closes the window. Both buttons enable the owner first.
// The window deletes itself when closed; boxes, lookup and launcher must outlive it.
class AboutWindow : public widgets::ChildWindow
{
    Q_OBJECT
public:
    AboutWindow(QWidget* owner, platform::MessageBoxes& boxes, const platform::MachineLookup& lookup,
                platform::ProgramLauncher& launcher);

    QPushButton* okButton() const { return okButton_; }
    QPushButton* sysInfoButton() const { return systemInfoButton_; }
    const sysinfo::VersionColourCycle& colourCycle() const { return model_.colourCycle(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void okClicked();
    void systemInfoClicked();
    void showVersionColour(quint32 rgb);

    sysinfo::AboutModel model_;
    QLabel* versionLabel_;
    QPushButton* okButton_;
    QPushButton* systemInfoButton_;
};

} // namespace tf::windows
