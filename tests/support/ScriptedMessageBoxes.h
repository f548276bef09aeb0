#pragma once

#include "platform/MessageBoxes.h"

#include <QList>

#include <functional>

namespace tf::platform {

// Test double: records every box and answers from a queue (Yes when the queue is empty
// and the box asks a question). An optional hook runs while the "box is up".
class ScriptedMessageBoxes : public MessageBoxes
{
public:
    struct Shown
    {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
        bool aboveAll = false; // shown with showAboveAll()
        QString details;       // given with showWithDetails(), recorded after whileShown has run
    };

    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    void showAboveAll(const QString& text, const QString& title, MsgIcon icon) override;
    void showWithDetails(const QString& text, const QString& details, const QString& title,
                         MsgIcon icon) override;

    void queueAnswer(MsgAnswer a) { answers_.append(a); }
    const QList<Shown>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

    // Runs while a box is up, after it has been recorded.
    std::function<void()> whileShown;

private:
    QList<Shown> shown_;
    QList<MsgAnswer> answers_;
};

} // namespace tf::platform
