#include "windows/main/ToolbarButtons.h"

#include "widgets/AccessiblePictureButton.h"
#include "widgets/ClassicLook.h"
#include "windows/main/ToolbarPictures.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace tf::windows {

namespace {

namespace texts {

// The buttons' tooltips.
const QString kTipNewProject = QStringLiteral("Create new project");
const QString kTipOpenProject = QStringLiteral("Open project");
const QString kTipSaveProject = QStringLiteral("Save project");
const QString kTipAddFiles = QStringLiteral("Add files");
const QString kTipRemoveFiles = QStringLiteral("Remove files from project");
const QString kTipMp3Information = QStringLiteral("MP3 Information");
const QString kTipHelp = QStringLiteral("Help");
const QString kTipUndo = QStringLiteral("Rückgängig");
const QString kTipRedo = QStringLiteral("Wiederherstellen");

} // namespace texts

enum class ReleaseOrder
{
    RestoreFirst,
    CommandFirst
};

struct ButtonLayout
{
    int normalImage;  // raised = +1, pressed = +2
    QPoint place;     // twips
    int pressedShift; // twips to the right of the pressed picture
    ToolbarPictures::Icon icon;
    const QString* tip;
    ReleaseOrder order;
};

using Icon = ToolbarPictures::Icon;

const std::array<ButtonLayout, ToolbarButtons::kButtonCount> kLayouts = {{
    {1, {90, 30}, 0, Icon::BlankPage, &texts::kTipNewProject, ReleaseOrder::RestoreFirst},
    {4, {540, 30}, 0, Icon::OpenFolder, &texts::kTipOpenProject, ReleaseOrder::RestoreFirst},
    {7, {990, 30}, 0, Icon::Floppy, &texts::kTipSaveProject, ReleaseOrder::RestoreFirst},
    {10, {1590, 30}, 0, Icon::Briefcase, &texts::kTipAddFiles, ReleaseOrder::CommandFirst},
    {19, {2040, 30}, 60, Icon::BlueCross, &texts::kTipRemoveFiles, ReleaseOrder::RestoreFirst},
    {25, {2490, 30}, 0, Icon::Magnifier, &texts::kTipMp3Information, ReleaseOrder::CommandFirst},
    {28, {3090, 30}, 0, Icon::QuestionMark, &texts::kTipHelp, ReleaseOrder::CommandFirst},
    {13, ToolbarButtons::kUndoPlace, 0, Icon::ArrowLeft, &texts::kTipUndo, ReleaseOrder::RestoreFirst},
    {16, ToolbarButtons::kRedoPlace, 0, Icon::ArrowRight, &texts::kTipRedo, ReleaseOrder::RestoreFirst},
}};

bool isUndoOrRedo(int i)
{
    return i == static_cast<int>(ToolbarButtons::Button::Undo) ||
           i == static_cast<int>(ToolbarButtons::Button::Redo);
}

} // namespace

ToolbarButtons::ToolbarButtons(QWidget* surface) : QObject(surface), surface_(surface)
{
    const ToolbarPictures::Look looks[3] = {ToolbarPictures::Look::Normal, ToolbarPictures::Look::Raised,
                                            ToolbarPictures::Look::Pressed};
    for (int b = 0; b < kButtonCount; ++b) {
        const ButtonLayout& layout = kLayouts[b];
        for (int k = 0; k < 3; ++k) {
            auto* label = new QLabel(surface);
            label->setObjectName(QStringLiteral("Image%1").arg(layout.normalImage + k));
            label->setPixmap(ToolbarPictures::pixmap(layout.icon, looks[k]));
            const int shift = k == 2 ? layout.pressedShift : 0;
            label->setGeometry(QRect(widgets::twips::point(layout.place.x() + shift, layout.place.y()),
                                     QSize(ToolbarPictures::kSize, ToolbarPictures::kSize)));
            label->setAccessibleName(*layout.tip);
            if (k == 1)
                label->setToolTip(*layout.tip);
            label->setMouseTracking(k == 0);
            // Pointer events on a picture stay there: they must not reach the surface's reset.
            label->setAttribute(Qt::WA_NoMousePropagation);
            label->installEventFilter(this);
            setShown(label, k == 0 && !isUndoOrRedo(b));
            pictures_[b][k] = label;
        }
        // For assistive technology the button is one push button: the normal picture stands for
        // the other two looks.
        widgets::presentAsPushButton(pictures_[b][0], [this, b] { runCommand(static_cast<Button>(b)); },
                                     {pictures_[b][1], pictures_[b][2]});
    }
    applyStacking();

    const std::pair<QKeyCombination, Button> keys[] = {{Qt::CTRL | Qt::Key_N, Button::NewProject},
                                                       {Qt::CTRL | Qt::Key_O, Button::OpenProject},
                                                       {Qt::CTRL | Qt::Key_S, Button::SaveProject},
                                                       {Qt::CTRL | Qt::Key_Z, Button::Undo},
                                                       {Qt::CTRL | Qt::Key_Y, Button::Redo}};
    for (const auto& [key, button] : keys) {
        auto* action = new QAction(*kLayouts[index(button)].tip, this);
        action->setShortcut(QKeySequence(key));
        surface->addAction(action); // the key works on the surface's window, menu or no menu
        connect(action, &QAction::triggered, this, [this, button = button] {
            if (surface_->window()->isEnabled())
                runCommand(button);
        });
        keyActions_[index(button)] = action;
    }
}

void ToolbarButtons::setShown(QLabel* label, bool shown)
{
    label->setVisible(shown);
    label->setEnabled(shown);
}

void ToolbarButtons::applyStacking()
{
    for (int b = kButtonCount - 1; b >= 0; --b) {
        if (isUndoOrRedo(b))
            continue;
        for (int k = 2; k >= 0; --k)
            pictures_[b][k]->lower(); // ends as normal < raised < pressed, all below the other children
    }
    for (int b = 0; b < kButtonCount; ++b) {
        if (!isUndoOrRedo(b))
            continue;
        for (int k = 0; k < 3; ++k)
            pictures_[b][k]->raise();
    }
}

void ToolbarButtons::addResetSource(QWidget* w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

void ToolbarButtons::addQuietArea(QWidget* w)
{
    w->setAttribute(Qt::WA_NoMousePropagation);
}

void ToolbarButtons::paintStrip(QPainter& painter)
{
    struct Line
    {
        bool white;
        int width;
        int x1, y1, x2, y2; // twips
    };
    // Grey lines first: where a white and a grey line meet, the white one lies on top.
    static const Line lines[] = {
        {false, 2, 0, 420, 8700, 420},   {false, 2, 1470, 30, 1470, 390}, {false, 2, 2970, 30, 2970, 390},
        {false, 2, 3570, 30, 3570, 390}, {true, 1, -120, 0, 8820, 0},     {true, 1, -120, 420, 8970, 420},
        {true, 1, 1470, 0, 1470, 420},   {true, 1, 2970, 0, 2970, 420},   {true, 1, 3570, 0, 3570, 420},
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Line& l : lines) {
        painter.setPen(QPen(l.white ? widgets::colours::kWhite : widgets::colours::kGrey, l.width,
                            Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(widgets::twips::point(l.x1, l.y1), widgets::twips::point(l.x2, l.y2));
    }
    painter.restore();
}

void ToolbarButtons::resetToolbar()
{
    for (auto& trio : pictures_) {
        setShown(trio[0], true);
        setShown(trio[1], false);
    }
}

void ToolbarButtons::showMp3InformationRaised()
{
    restore(Button::Mp3Information);
}

ToolbarButtons::Look ToolbarButtons::look(Button b) const
{
    const auto& trio = pictures_[index(b)];
    if (!trio[2]->isHidden())
        return Look::Pressed;
    if (!trio[1]->isHidden())
        return Look::Raised;
    if (!trio[0]->isHidden())
        return Look::Normal;
    return Look::Hidden;
}

QLabel* ToolbarButtons::picture(int imageNumber) const
{
    for (int b = 0; b < kButtonCount; ++b) {
        const int k = imageNumber - kLayouts[b].normalImage;
        if (k >= 0 && k < 3)
            return pictures_[b][k];
    }
    return nullptr;
}

void ToolbarButtons::hover(Button b)
{
    for (int i = 0; i < kButtonCount; ++i) {
        setShown(pictures_[i][0], i != index(b));
        setShown(pictures_[i][1], i == index(b));
    }
}

void ToolbarButtons::press(Button b)
{
    QLabel* pressed = pressedPicture(b);
    setShown(pressed, true);
    setShown(raisedPicture(b), false);
    // Hiding the raised picture that took the press ends the window system's routing of the
    // release to it (Qt drops a release that no widget holds). The pressed picture holds the
    // pointer instead, so the release reaches the toolbar wherever the pointer is by then.
    pressed->grabMouse();
    pressed_ = index(b);
}

void ToolbarButtons::giveUpHold()
{
    if (pressed_ < 0)
        return;
    pictures_[pressed_][2]->releaseMouse();
    pressed_ = -1;
}

void ToolbarButtons::restore(Button b)
{
    setShown(raisedPicture(b), true);
    setShown(pressedPicture(b), false);
}

void ToolbarButtons::release(Button b)
{
    if (pressed_ != index(b))
        return;
    giveUpHold(); // before the command, whose dialogs need the pointer
    if (kLayouts[index(b)].order == ReleaseOrder::RestoreFirst) {
        restore(b);
        runCommand(b);
    } else {
        runCommand(b);
        restore(b);
    }
}

void ToolbarButtons::runCommand(Button b)
{
    switch (b) {
    case Button::NewProject:
        emit newProjectRequested();
        break;
    case Button::OpenProject:
        emit openProjectRequested();
        break;
    case Button::SaveProject:
        emit saveProjectRequested();
        break;
    case Button::AddFiles:
        emit addFilesRequested();
        break;
    case Button::RemoveFiles:
        emit removeFilesRequested();
        break;
    case Button::Mp3Information:
        emit mp3InformationRequested();
        break;
    case Button::Help:
        emit helpRequested();
        break;
    case Button::Undo:
        emit undoRequested();
        break;
    case Button::Redo:
        emit redoRequested();
        break;
    }
}

bool ToolbarButtons::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    if (pressed_ >= 0) {
        // A button is held: its pressed picture has the pointer, and only the release counts.
        const auto held = static_cast<Button>(pressed_);
        if (watched != pressedPicture(held)) {
            // Another widget has the pointer, so the grab ended without a release (the window
            // was hidden meanwhile): give the button up and take this event as usual.
            giveUpHold();
            restore(held);
            return eventFilter(watched, event);
        }
        if (type == QEvent::MouseButtonRelease) {
            release(held);
        } else if (type != QEvent::MouseMove) {
            // A new press means the release got lost (e.g. the window lost the pointer meanwhile):
            // give up the held button without its command.
            giveUpHold();
            restore(held);
        }
        return true;
    }
    // A disabled window (a child window is open) and a hidden picture take no pointer events.
    if (!static_cast<QWidget*>(watched)->isEnabled())
        return false;
    for (int b = 0; b < kButtonCount; ++b) {
        for (int k = 0; k < 3; ++k) {
            if (pictures_[b][k] != watched)
                continue;
            const auto button = static_cast<Button>(b);
            if (type == QEvent::MouseMove && k == 0)
                hover(button);
            else if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && k == 1)
                press(button);
            return true;
        }
    }
    if (type == QEvent::MouseMove)
        resetToolbar();
    return false;
}

} // namespace tf::windows
