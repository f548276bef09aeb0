#pragma once

#include "widgets/ChildWindow.h"

#include <array>

class QPushButton;
class QRadioButton;

namespace tf::conversion {
class EncodingSettings;
}

namespace tf::windows {

// The encoding settings window "Encoding settings": bitrate (ten options) and sample rate
// (half or full) shown from and stored into EncodingSettings. Each window is loaded afresh by
// the "Confi&guration" command: construct it (which loads the stored values, writing a default
// for a missing key) and call open(). It has no close button and ignores the window manager's
// close; only OK (writes both keys) and Cancel or Escape (write nothing) leave it, enabling the
// owner again. It deletes itself when closed.
//
// Each of the two option groups keeps the keyboard of an option group: Tab enters it on its
// selected option, the arrow keys move the selection with the focus, and the focus is drawn
// from the start, also when the window was opened with the mouse. Enter presses the focused
// button, and OK from anywhere else.
class EncodingSettingsWindow : public widgets::ChildWindow
{
    Q_OBJECT
public:
    EncodingSettingsWindow(QWidget* owner, conversion::EncodingSettings& settings);

    void ok();     // Click of OK
    void cancel(); // Click of Cancel

    // The selected bitrate row (1..10) and sample rate row (1..2), 0 when none is.
    int selectedBitrateRow() const;
    int selectedSampleRateRow() const;

    static const QString kCaption;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();

    conversion::EncodingSettings& settings_;
    std::array<QRadioButton*, 10> bitrates_{};
    QRadioButton* halfRateOption_ = nullptr;
    QRadioButton* fullRateOption_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace tf::windows
