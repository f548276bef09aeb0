#pragma once

#include <QString>

namespace tf::platform {

enum class MsgIcon
{
    None,
    Information,
    Question,
    Warning,
    Critical
};
enum class MsgButtons
{
    Ok,
    YesNo
};
enum class MsgAnswer
{
    Ok,
    Yes,
    No
};

// Message boxes. show() blocks until the user answers and returns the button pressed;
// with MsgButtons::Ok the answer is always MsgAnswer::Ok. The box belongs to the
// program's active window. An empty title means "no caption of its own".
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual MsgAnswer show(const QString& text, const QString& title, MsgIcon icon,
                           MsgButtons buttons = MsgButtons::Ok) = 0;

    // A box with an OK button that stands above every window on the desktop, those that stay
    // on top included, also another program's: for a refusal at start-up, which must not come
    // up hidden. By default the ordinary box.
    virtual void showAboveAll(const QString& text, const QString& title, MsgIcon icon)
    {
        show(text, title, icon, MsgButtons::Ok);
    }

    // A box with an OK button whose details, a longer text the user can unfold below the
    // message ("Show Details..."), say more than the message: which file and why. By default
    // the ordinary box, without the details.
    virtual void showWithDetails(const QString& text, const QString& /*details*/, const QString& title,
                                 MsgIcon icon)
    {
        show(text, title, icon, MsgButtons::Ok);
    }
};

} // namespace tf::platform
