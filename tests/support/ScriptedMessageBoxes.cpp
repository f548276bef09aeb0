/*
 * Records each box before answering it. showAboveAll() and showWithDetails() go through show() as
 * Ok boxes and then mark the record that show() just added.
 */
#include "ScriptedMessageBoxes.h"

namespace tf::platform {

MsgAnswer ScriptedMessageBoxes::show(const QString& text, const QString& title, MsgIcon icon,
                                     MsgButtons buttons)
{
    shown_.append({text, title, icon, buttons, false, {}});
    if (whileShown)
        whileShown();
    // An Ok-only box takes no answer from the queue.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return answers_.isEmpty() ? MsgAnswer::Yes : answers_.takeFirst();
}

void ScriptedMessageBoxes::showAboveAll(const QString& text, const QString& title, MsgIcon icon)
{
    show(text, title, icon, MsgButtons::Ok);
    shown_.last().aboveAll = true;
}

void ScriptedMessageBoxes::showWithDetails(const QString& text, const QString& details, const QString& title,
                                           MsgIcon icon)
{
    show(text, title, icon, MsgButtons::Ok);
    shown_.last().details = details;
}

} // namespace tf::platform
