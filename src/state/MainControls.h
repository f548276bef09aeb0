#pragma once

#include "state/Command.h"

#include <QObject>
#include <QString>

#include <array>

namespace tf::state {

// The state of the main window's status band and command controls, kept apart from the
// widgets so that the transport and the conversion runs can be driven and tested without
// a window. The main window mirrors every change (changed() is emitted synchronously).
//
// Position bar rule: every change of the scroll value (by the program or by the user)
// makes the scroll bar and the status label visible.
class MainControls : public QObject
{
    Q_OBJECT
public:
    explicit MainControls(QObject* parent = nullptr) : QObject(parent) { buttonEnabled_.fill(true); }

    // The status label
    QString statusText() const { return statusText_; }
    bool statusTextVisible() const { return statusTextVisible_; }
    void setStatusText(const QString& text);
    void setStatusTextVisible(bool v);

    // The position bar: the playing position (values above 32767 are allowed)
    int positionMax() const { return positionMax_; }
    int position() const { return position_; }
    bool positionBarVisible() const { return positionBarVisible_; }
    void setPositionMax(int max);
    void setPosition(int value); // runs the position bar rule when the value changes
    void setPositionBarVisible(bool v);

    // The progress bar: conversion progress
    int progressMax() const { return progressMax_; }
    int progressValue() const { return progressValue_; }
    bool progressVisible() const { return progressVisible_; }
    void setProgressMax(int max);
    void setProgressValue(int value);
    void setProgressVisible(bool v);

    // The command buttons and the project list
    bool buttonEnabled(Command command) const { return buttonEnabled_[commandIndex(command)]; }
    void setButtonEnabled(Command command, bool enabled);
    // Every command button, one after the other in the buttons' order.
    void setAllButtonsEnabled(bool enabled);
    bool listEnabled() const { return listEnabled_; }
    void setListEnabled(bool enabled);

    // What the components' end events do to the status band, in this order: position bar to 0
    // and hidden, status text emptied and hidden, progress bar to 0 and hidden, the buttons from
    // Play to Decode enabled.
    void resetAfterComponentEnd();

signals:
    void changed();

private:
    QString statusText_;
    bool statusTextVisible_ = false;
    int positionMax_ = 0;
    int position_ = 0;
    bool positionBarVisible_ = false;
    int progressMax_ = 100;
    int progressValue_ = 0;
    bool progressVisible_ = false;
    std::array<bool, kAllCommands.size()> buttonEnabled_{};
    bool listEnabled_ = true;
};

} // namespace tf::state
