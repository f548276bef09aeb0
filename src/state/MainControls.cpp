/*
 * Holds the status band and button state as plain fields, with no widgets involved. Each setter
 * compares before it writes, so changed() is emitted only when a value really differs; a call that
 * writes nothing emits nothing. setPosition is the one setter that also writes other fields: it
 * shows the bar and the label together with the new value. setAllButtonsEnabled and
 * resetAfterComponentEnd call the single setters in turn, so they can emit changed() several
 * times, once for each field that differed.
 */
#include "state/MainControls.h"

#include <algorithm>

namespace tf::state {

void MainControls::setStatusText(const QString& text)
{
    if (statusText_ == text)
        return;
    statusText_ = text;
    emit changed();
}

void MainControls::setStatusTextVisible(bool v)
{
    if (statusTextVisible_ == v)
        return;
    statusTextVisible_ = v;
    emit changed();
}

void MainControls::setPositionMax(int max)
{
    // Negative maxima become 0. Lowering the maximum pulls the position down without running the
    // position bar rule: with max 50 and position 80, the position becomes 50 and neither
    // visibility flag changes.
    max = std::max(0, max);
    if (positionMax_ == max)
        return;
    positionMax_ = max;
    position_ = std::min(position_, positionMax_);
    emit changed();
}

void MainControls::setPosition(int value)
{
    // The value is clamped before the comparison, so setPosition(-5) at position 0 changes nothing
    // and shows nothing; both flags are written directly so one changed() covers all three fields.
    value = std::clamp(value, 0, positionMax_);
    if (position_ == value)
        return;
    position_ = value;
    positionBarVisible_ = true;
    statusTextVisible_ = true;
    emit changed();
}

void MainControls::setPositionBarVisible(bool v)
{
    if (positionBarVisible_ == v)
        return;
    positionBarVisible_ = v;
    emit changed();
}

void MainControls::setProgressMax(int max)
{
    max = std::max(0, max);
    if (progressMax_ == max)
        return;
    progressMax_ = max;
    emit changed();
}

void MainControls::setProgressValue(int value)
{
    // Unlike the position, the value is not clamped to its maximum.
    if (progressValue_ == value)
        return;
    progressValue_ = value;
    emit changed();
}

void MainControls::setProgressVisible(bool v)
{
    if (progressVisible_ == v)
        return;
    progressVisible_ = v;
    emit changed();
}

void MainControls::setButtonEnabled(Command command, bool enabled)
{
    bool& slot = buttonEnabled_[commandIndex(command)];
    if (slot == enabled)
        return;
    slot = enabled;
    emit changed();
}

void MainControls::setAllButtonsEnabled(bool enabled)
{
    for (Command command : kAllCommands)
        setButtonEnabled(command, enabled);
}

void MainControls::setListEnabled(bool enabled)
{
    if (listEnabled_ == enabled)
        return;
    listEnabled_ = enabled;
    emit changed();
}

void MainControls::resetAfterComponentEnd()
{
    // setPosition(0) makes the bar and label visible again when the position was not 0, so the
    // hide calls must come after it.
    setPosition(0);
    setPositionBarVisible(false);
    setStatusText(QString());
    setStatusTextVisible(false);
    setProgressValue(0);
    setProgressVisible(false);
    // Add keeps whatever state it had.
    for (Command command : kAllCommands)
        if (command != Command::Add)
            setButtonEnabled(command, true);
}

} // namespace tf::state
