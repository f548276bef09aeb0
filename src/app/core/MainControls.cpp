/*
 * Holds the main window's status band and command button states as plain values and emits
 * changed() from each setter only when a value really changes, so a view can redraw from the
 * getters and repeating a value emits nothing. resetAfterComponentEnd chains several setters and
 * may emit changed() several times.
 */
#include "app/core/MainControls.h"

#include <algorithm>

namespace tf {

void MainControls::setLabel3Caption(const QString& text)
{
    if (label3Caption_ == text)
        return;
    label3Caption_ = text;
    emit changed();
}

void MainControls::setLabel3Visible(bool v)
{
    if (label3Visible_ == v)
        return;
    label3Visible_ = v;
    emit changed();
}

void MainControls::setScrollMax(int max)
{
    // A negative maximum becomes 0. The position is pulled down to the new maximum in the same
    // changed(): a value of 80 with a maximum of 50 becomes 50.
    max = std::max(0, max);
    if (scrollMax_ == max)
        return;
    scrollMax_ = max;
    scrollValue_ = std::min(scrollValue_, scrollMax_);
    emit changed();
}

void MainControls::setScrollValue(int value)
{
    // The value is clamped into 0..scrollMax_, so -5 gives 0. Only a real change also shows the
    // scroll bar and Label3.
    value = std::clamp(value, 0, scrollMax_);
    if (scrollValue_ == value)
        return;
    scrollValue_ = value;
    scrollVisible_ = true;
    label3Visible_ = true;
    emit changed();
}

void MainControls::setScrollVisible(bool v)
{
    if (scrollVisible_ == v)
        return;
    scrollVisible_ = v;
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

bool MainControls::commandEnabled(int n) const
{
    // Only commands 2 to 7 have a state. Any other number reads as disabled, and setCommandEnabled
    // ignores it.
    return n >= 2 && n <= 7 ? commandEnabled_[static_cast<size_t>(n)] : false;
}

void MainControls::setCommandEnabled(int n, bool enabled)
{
    if (n < 2 || n > 7 || commandEnabled_[static_cast<size_t>(n)] == enabled)
        return;
    commandEnabled_[static_cast<size_t>(n)] = enabled;
    emit changed();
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
    // The position goes to 0 before the hides, because setScrollValue shows the bar and Label3
    // again when the old value was not 0. Command 2 keeps its state.
    setScrollValue(0);
    setScrollVisible(false);
    setLabel3Caption(QString());
    setLabel3Visible(false);
    setProgressValue(0);
    setProgressVisible(false);
    for (int n = 3; n <= 7; ++n)
        setCommandEnabled(n, true);
}

} // namespace tf
