/*
 * Shows modal message boxes parented to the active window. A shared helper sets the text, title
 * and icon; each entry point then adds its buttons and runs the box's own event loop until the box
 * is closed.
 */
#include "platform/QtMessageBoxes.h"

#include "core/FileNameBytes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace tf::platform {

namespace {

void prepare(QMessageBox& box, const QString& text, const QString& title, MsgIcon icon)
{
    // A file name that is not UTF-8 shows its foreign bytes as \xHH.
    box.setText(core::fileNames::shown(text));
    box.setWindowTitle(title);
    // Maps each MsgIcon to Qt's standard icon; MsgIcon::None gives a box without one.
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
}

} // namespace

MsgAnswer QtMessageBoxes::show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    prepare(box, text, title, icon);
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Yes is the default button, so Enter answers Yes; any result other than Yes is returned
        // as No.
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

void QtMessageBoxes::showWithDetails(const QString& text, const QString& details, const QString& title,
                                     MsgIcon icon)
{
    QMessageBox box(QApplication::activeWindow());
    prepare(box, text, title, icon);
    box.setStandardButtons(QMessageBox::Ok);
    // The details are shown through the same file-name display as the main text.
    box.setDetailedText(core::fileNames::shown(details));
    box.exec();
}

void QtMessageBoxes::showAboveAll(const QString& text, const QString& title, MsgIcon icon)
{
    QMessageBox box(QApplication::activeWindow());
    prepare(box, text, title, icon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The zero-delay timer fires only once exec() has started its loop and the box is showing, so
    // raising and activating act on a visible window.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.exec();
}

} // namespace tf::platform
