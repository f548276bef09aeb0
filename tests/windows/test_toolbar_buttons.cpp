/*
 * Tests the toolbar as a set of buttons, each drawn by several 24-pixel label pictures (normal,
 * raised, pressed) whose look follows the pointer. Hovering raises one button, pressing shows its
 * pressed picture, releasing emits that button's request signal, and movement over a registered
 * reset source returns every button to normal. Each slot builds a fresh Window, which records
 * every request signal in a list, then sends synthetic moves, presses, releases, keys or
 * accessibility actions and checks the looks and that list. Presses and releases go through the
 * window handle, so Qt's grab and routing apply. The last slot checks ToolbarPictures' images
 * pixel by pixel.
 */
#include "windows/main/ToolbarButtons.h"
#include "windows/main/ToolbarPictures.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

using namespace tf::windows;
using Button = ToolbarButtons::Button;
using Look = ToolbarButtons::Look;

namespace {

// The seven buttons of the strip, which show from the start; undo and redo start hidden.
const Button kStrip[] = {Button::NewProject,  Button::OpenProject,    Button::SaveProject, Button::AddFiles,
                         Button::RemoveFiles, Button::Mp3Information, Button::Help};
// Every button, in the order looks() reports them; its size is the number of accessible push
// buttons expected.
const Button kAll[] = {Button::NewProject, Button::OpenProject, Button::SaveProject,
                       Button::AddFiles,   Button::RemoveFiles, Button::Mp3Information,
                       Button::Help,       Button::Undo,        Button::Redo};

// Sends a move with no button held straight to the widget, not through the window, so it reaches
// that widget even when the real pointer is elsewhere.
void moveOver(QWidget* w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    // The global position is mapped from the same centre, so both positions name one point.
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers synchronously, so the caller can check the look on its very next line.
    QApplication::sendEvent(w, &move);
}

// Presses and releases go through the window, as the window system delivers them: Qt routes a
// release to the widget that holds the pointer, not to whatever widget the test names.
QPoint inWindow(QWidget* w, QPoint local = {})
{
    // A null point means the centre, so an explicit local (0, 0) also lands on the centre.
    return w->mapTo(w->window(), local.isNull() ? w->rect().center() : local);
}
void press(QWidget* w, Qt::MouseButton button, QPoint local = {})
{
    // The empty modifiers argument means no keys are held; the window picks the receiving widget
    // by position, as it would for real input.
    QTest::mousePress(w->window()->windowHandle(), button, {}, inWindow(w, local));
}
void release(QWidget* w, Qt::MouseButton button, QPoint local = {})
{
    // Because the window routes it, a release after a press goes to the widget holding the mouse
    // grab, wherever the point lies.
    QTest::mouseRelease(w->window()->windowHandle(), button, {}, inWindow(w, local));
}

// The main window as far as the toolbar sees it.
struct Window
{
    // Top-level parent of every other widget, so it owns and deletes them.
    QWidget surface;
    QListWidget* list = new QListWidget(&surface);
    // Registered as a quiet area below: movement over it must reset nothing.
    QLabel* banner = new QLabel("banner", &surface);
    // A child that is neither a reset source nor a quiet area.
    QLabel* loose = new QLabel("other", &surface);
    // Built in the constructor body, after the three other children exist.
    ToolbarButtons* toolbar = nullptr;
    // The buttons whose request signal fired, in firing order; the tests compare it against the
    // expected commands.
    QList<Button> ran;

    Window()
    {
        // The list begins at y 58, below the pictures, which sit at y 2 and are 24 pixels tall;
        // the loose label sits at the bottom, away from the toolbar.
        surface.resize(555, 330);
        list->setGeometry(10, 58, 529, 180);
        banner->setGeometry(242, 6, 301, 21);
        loose->setGeometry(10, 290, 100, 20);
        toolbar = new ToolbarButtons(&surface);
        // Both the window itself and the list are reset sources, so movement over either returns
        // the buttons to normal.
        toolbar->addResetSource(&surface);
        toolbar->addResetSource(list);
        ToolbarButtons::addQuietArea(banner);
        // Pairs each request signal with its button, so one loop below can connect all nine.
        const std::pair<void (ToolbarButtons::*)(), Button> signalsOf[] = {
            {&ToolbarButtons::newProjectRequested, Button::NewProject},
            {&ToolbarButtons::openProjectRequested, Button::OpenProject},
            {&ToolbarButtons::saveProjectRequested, Button::SaveProject},
            {&ToolbarButtons::addFilesRequested, Button::AddFiles},
            {&ToolbarButtons::removeFilesRequested, Button::RemoveFiles},
            {&ToolbarButtons::mp3InformationRequested, Button::Mp3Information},
            {&ToolbarButtons::helpRequested, Button::Help},
            {&ToolbarButtons::undoRequested, Button::Undo},
            {&ToolbarButtons::redoRequested, Button::Redo}};
        for (const auto& [sig, b] : signalsOf)
            QObject::connect(toolbar, sig, toolbar, [this, b = b] { ran.append(b); });
        surface.show();
        // Presses and releases go through windowHandle(), so the window must be exposed first. On
        // failure QVERIFY records it and returns from the constructor.
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
    }
    // A snapshot in kAll order; the tests compare two snapshots to prove an action changed no
    // picture.
    QList<Look> looks() const
    {
        QList<Look> out;
        for (Button b : kAll)
            out.append(toolbar->look(b));
        return out;
    }
    // Hovering must keep at most one button raised; the tests check this count against 0 and 1.
    int raisedCount() const
    {
        int n = 0;
        for (Button b : kAll)
            n += toolbar->look(b) == Look::Raised;
        return n;
    }
};

} // namespace

class TestToolbarButtons : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndInitialState()
    {
        Window w;
        for (Button b : kStrip)
            QCOMPARE(w.toolbar->look(b), Look::Normal);
        QCOMPARE(w.toolbar->look(Button::Undo), Look::Hidden);
        QCOMPARE(w.toolbar->look(Button::Redo), Look::Hidden);
        // Pictures are numbered 1 to 30, and 22 to 24 do not exist, which leaves 27 labels. A
        // hidden picture is also disabled, so only the shown pictures can take clicks.
        for (int n = 1; n <= 30; ++n) {
            QLabel* l = w.toolbar->picture(n);
            QCOMPARE(l != nullptr, n < 22 || n > 24);
            if (l) {
                QCOMPARE(l->objectName(), QString("Image%1").arg(n));
                QCOMPARE(l->size(), QSize(24, 24));
                QCOMPARE(l->isEnabled(), !l->isHidden());
            }
        }
        // The pictures of one button share a place, as 19 and 20 do at (136, 2).
        QCOMPARE(w.toolbar->picture(1)->pos(), QPoint(6, 2));
        QCOMPARE(w.toolbar->picture(28)->pos(), QPoint(206, 2));
        QCOMPARE(w.toolbar->picture(19)->pos(), QPoint(136, 2));
        QCOMPARE(w.toolbar->picture(20)->pos(), QPoint(136, 2));
        QCOMPARE(w.toolbar->picture(21)->pos(), QPoint(140, 2)); // pressed remove: 4 px further right
        // Tooltips sit on raised pictures (14 for undo, 20 for remove, 26 for MP3 information),
        // while the accessible name sits on the normal picture (13 for undo).
        QCOMPARE(w.toolbar->picture(14)->toolTip(), QString("Rückgängig"));
        QCOMPARE(w.toolbar->picture(13)->accessibleName(), QString("Rückgängig"));
        QCOMPARE(w.toolbar->picture(20)->toolTip(), QString("Remove files from project"));
        QCOMPARE(w.toolbar->picture(26)->toolTip(), QString("MP3 Information"));
        QVERIFY(w.toolbar->picture(25)->toolTip().isEmpty()); // the tooltip belongs to the raised picture

        // The strip pictures lie below the list; undo and redo lie above the banner.
        const QObjectList kids = w.surface.children();
        // QObject::children() lists sibling widgets in stacking order, earliest at the bottom.
        QVERIFY(kids.indexOf(w.toolbar->picture(1)) < kids.indexOf(w.list));
        QVERIFY(kids.indexOf(w.toolbar->picture(1)) < kids.indexOf(w.toolbar->picture(2)));
        QVERIFY(kids.indexOf(w.toolbar->picture(2)) < kids.indexOf(w.toolbar->picture(3)));
        QVERIFY(kids.indexOf(w.toolbar->picture(13)) > kids.indexOf(w.banner));
        // Undo and redo stay hidden until the first reset, so the reset is needed here. Afterwards
        // the raised undo picture is hidden, and the normal picture 13 is the one found at its
        // centre.
        w.toolbar->resetToolbar();
        QCOMPARE(w.surface.childAt(w.toolbar->picture(14)->geometry().center()), w.toolbar->picture(13));
    }

    void hoverRaisesExactlyOne()
    {
        Window w;
        // A hover on a normal picture raises that button; moving over its raised picture then
        // changes nothing.
        moveOver(w.toolbar->normalPicture(Button::NewProject));
        QCOMPARE(w.toolbar->look(Button::NewProject), Look::Raised);
        QCOMPARE(w.toolbar->look(Button::Undo), Look::Normal);  // shown from the first hover on
        moveOver(w.toolbar->raisedPicture(Button::NewProject)); // nothing on a raised picture
        QCOMPARE(w.raisedCount(), 1);
        moveOver(&w.surface); // the strip between two buttons resets
        QCOMPARE(w.raisedCount(), 0);
        // Moving from one normal picture straight to another leaves only the last one raised, with
        // no reset in between.
        moveOver(w.toolbar->normalPicture(Button::OpenProject));
        moveOver(w.toolbar->normalPicture(Button::Help));
        QCOMPARE(w.raisedCount(), 1);
        QCOMPARE(w.toolbar->look(Button::Help), Look::Raised);

        moveOver(w.banner); // the banner resets nothing ...
        QCOMPARE(w.toolbar->look(Button::Help), Look::Raised);
        moveOver(w.loose); // ... nor does a child that is no reset source
        QCOMPARE(w.toolbar->look(Button::Help), Look::Raised);
        w.banner->setMouseTracking(true); // a quiet area keeps its movement also when it follows the pointer
        moveOver(w.banner);
        QCOMPARE(w.toolbar->look(Button::Help), Look::Raised);
        w.loose->setMouseTracking(true); // a following child that ignores the movement passes it on
        moveOver(w.loose);
        QCOMPARE(w.raisedCount(), 0);
        // The viewport belongs to the list, which is a reset source, so moving over it lowers redo
        // again.
        moveOver(w.toolbar->normalPicture(Button::Redo));
        moveOver(w.list->viewport());
        QCOMPARE(w.raisedCount(), 0);
        // Hovering alone never emits a request signal.
        QVERIFY(w.ran.isEmpty());
    }

    void firstResetShowsUndoAndRedo()
    {
        Window w;
        // A reset with no hover before it also reveals undo and redo.
        moveOver(w.list);
        QCOMPARE(w.toolbar->look(Button::Undo), Look::Normal);
        QCOMPARE(w.toolbar->look(Button::Redo), Look::Normal);
    }

    // For each button, the look its request signal sees while it runs. Raised means the picture
    // went back to raised before the signal; pressed means the signal fired while the pressed
    // picture still showed.
    void releaseOrder_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("lookDuringCommand");
        const int raised = int(Look::Raised), pressed = int(Look::Pressed);
        QTest::newRow("new: restore first") << int(Button::NewProject) << raised;
        QTest::newRow("open: restore first") << int(Button::OpenProject) << raised;
        QTest::newRow("save: restore first") << int(Button::SaveProject) << raised;
        QTest::newRow("add: command first") << int(Button::AddFiles) << pressed;
        QTest::newRow("remove: restore first") << int(Button::RemoveFiles) << raised;
        QTest::newRow("mp3 info: command first") << int(Button::Mp3Information) << pressed;
        QTest::newRow("help: command first") << int(Button::Help) << pressed;
        QTest::newRow("undo: restore first") << int(Button::Undo) << raised;
        QTest::newRow("redo: restore first") << int(Button::Redo) << raised;
    }
    void releaseOrder()
    {
        QFETCH(int, button);
        QFETCH(int, lookDuringCommand);
        const auto b = static_cast<Button>(button);
        Window w;
        QList<Look> seen;
        // Connected to all nine signals, but only b's fires, so seen ends with exactly one entry.
        const auto record = [&] { seen.append(w.toolbar->look(b)); };
        for (auto sig :
             {&ToolbarButtons::newProjectRequested, &ToolbarButtons::openProjectRequested,
              &ToolbarButtons::saveProjectRequested, &ToolbarButtons::addFilesRequested,
              &ToolbarButtons::removeFilesRequested, &ToolbarButtons::mp3InformationRequested,
              &ToolbarButtons::helpRequested, &ToolbarButtons::undoRequested, &ToolbarButtons::redoRequested})
            QObject::connect(w.toolbar, sig, w.toolbar, record);

        moveOver(&w.surface); // undo and redo show from the first reset on
        moveOver(w.toolbar->normalPicture(b));
        // The hover just before it showed the raised picture, so that is the picture that takes
        // the press.
        press(w.toolbar->raisedPicture(b), Qt::LeftButton);
        QCOMPARE(w.toolbar->look(b), Look::Pressed);
        QVERIFY(w.ran.isEmpty()); // nothing runs on the press
        // The release goes to the pressed picture, which holds the grab since the press.
        release(w.toolbar->pressedPicture(b), Qt::LeftButton);
        QCOMPARE(w.ran, QList<Button>{b});
        QCOMPARE(seen, QList<Look>{static_cast<Look>(lookDuringCommand)});
        // After the command the pointer is still over the button, so it stays raised.
        QCOMPARE(w.toolbar->look(b), Look::Raised);
    }

    void rightButtonAndReleaseElsewhere()
    {
        Window w;
        moveOver(w.toolbar->normalPicture(Button::SaveProject));
        press(w.toolbar->raisedPicture(Button::SaveProject), Qt::RightButton);
        // A real move through the window into the list while the right button is held.
        QTest::mouseMove(w.surface.windowHandle(), inWindow(w.list->viewport(), QPoint(200, 100)));
        QCOMPARE(w.toolbar->look(Button::SaveProject), Look::Pressed); // the picture has the pointer
        // The release arrives far from the button, yet the grab sends it to the pressed picture,
        // so the command still runs.
        release(w.list->viewport(), Qt::RightButton, QPoint(200, 100));
        QCOMPARE(w.ran, QList<Button>{Button::SaveProject});
        QCOMPARE(w.toolbar->look(Button::SaveProject), Look::Raised); // stays raised until the next reset
        moveOver(&w.surface);
        QCOMPARE(w.toolbar->look(Button::SaveProject), Look::Normal);
    }

    void resetLeavesPressedPictures()
    {
        Window w;
        moveOver(w.toolbar->normalPicture(Button::RemoveFiles));
        // The remove button is pressed and then reset before its release.
        press(w.toolbar->raisedPicture(Button::RemoveFiles), Qt::LeftButton);
        w.toolbar->resetToolbar();
        // The reset leaves both the pressed and the normal picture showing, and the later release
        // still runs the command.
        QVERIFY(!w.toolbar->pressedPicture(Button::RemoveFiles)->isHidden());
        QVERIFY(!w.toolbar->normalPicture(Button::RemoveFiles)->isHidden());
        release(w.toolbar->pressedPicture(Button::RemoveFiles), Qt::LeftButton);
        QCOMPARE(w.ran, QList<Button>{Button::RemoveFiles});
    }

    void lostReleaseRunsNothing()
    {
        Window w;
        moveOver(w.toolbar->normalPicture(Button::OpenProject));
        press(w.toolbar->raisedPicture(Button::OpenProject), Qt::LeftButton);
        // The release never came; the next press gives the button up.
        press(w.list->viewport(), Qt::RightButton, QPoint(50, 50));
        release(w.list->viewport(), Qt::RightButton, QPoint(50, 50));
        QVERIFY(w.ran.isEmpty());
        QCOMPARE(w.toolbar->look(Button::OpenProject), Look::Raised);
        moveOver(&w.surface);
        QCOMPARE(w.raisedCount(), 0);
    }

    void lostGrabGivesTheButtonUp()
    {
        Window w;
        moveOver(w.toolbar->normalPicture(Button::SaveProject));
        press(w.toolbar->raisedPicture(Button::SaveProject), Qt::LeftButton);
        // Drops the grab without any release event, as happens when the window is hidden.
        w.toolbar->pressedPicture(Button::SaveProject)->releaseMouse(); // e.g. the window was hidden
        // The next hover over another button lowers the stuck button to normal and raises the new
        // one, and the new one still clicks.
        moveOver(w.toolbar->normalPicture(Button::OpenProject));
        QCOMPARE(w.toolbar->look(Button::SaveProject), Look::Normal);
        QCOMPARE(w.toolbar->look(Button::OpenProject), Look::Raised);
        press(w.toolbar->raisedPicture(Button::OpenProject), Qt::LeftButton);
        release(w.toolbar->pressedPicture(Button::OpenProject), Qt::LeftButton);
        QCOMPARE(w.ran, QList<Button>{Button::OpenProject});
    }

    void disabledWindowTakesNoClick()
    {
        Window w;
        w.surface.setEnabled(false); // as while a child window is open
        // Puts the real pointer over the new-project picture through the window, not only by a
        // direct event.
        QTest::mouseMove(w.surface.windowHandle(), inWindow(w.toolbar->normalPicture(Button::NewProject)));
        for (Button b : {Button::NewProject, Button::OpenProject}) {
            // While the window is disabled, hovering raises nothing.
            moveOver(w.toolbar->normalPicture(b));
            QCOMPARE(w.toolbar->look(b), Look::Normal);
            // Showing a raised picture by hand still lets no click run a command.
            w.toolbar->raisedPicture(b)->setVisible(true); // even where a raised picture shows
            press(w.toolbar->raisedPicture(b), Qt::LeftButton);
            release(w.toolbar->raisedPicture(b), Qt::LeftButton);
        }
        QVERIFY(w.ran.isEmpty());
    }

    void mp3InformationRaisedFromTheMenu()
    {
        Window w;
        // Shows the MP3 information button raised without any hover: picture 26 appears and
        // picture 27 stays hidden.
        w.toolbar->showMp3InformationRaised();
        QVERIFY(!w.toolbar->picture(26)->isHidden());
        QVERIFY(w.toolbar->picture(27)->isHidden());
        // Raising another button lowers this one again, just as a hover-raised button would be
        // lowered.
        moveOver(w.toolbar->normalPicture(Button::Help));
        QCOMPARE(w.toolbar->look(Button::Mp3Information), Look::Normal);
    }

    void keysRunTheirCommandsAndChangeNoPicture()
    {
        Window w;
        // The window must be active for the Ctrl shortcuts to reach it.
        w.surface.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.surface));
        moveOver(w.toolbar->normalPicture(Button::Help));
        const QList<Look> looks = w.looks();
        const std::pair<Qt::Key, Button> keys[] = {{Qt::Key_N, Button::NewProject},
                                                   {Qt::Key_O, Button::OpenProject},
                                                   {Qt::Key_S, Button::SaveProject},
                                                   {Qt::Key_Z, Button::Undo},
                                                   {Qt::Key_Y, Button::Redo}};
        QList<Button> expected;
        for (const auto& [key, button] : keys) {
            // Ctrl+N, O, S, Z and Y run their commands in table order, and no picture changes.
            QTest::keyClick(&w.surface, key, Qt::ControlModifier);
            expected.append(button);
        }
        QCOMPARE(w.ran, expected);
        QCOMPARE(w.looks(), looks);
        // The pictures take no keyboard focus.
        QCOMPARE(w.toolbar->picture(1)->focusPolicy(), Qt::NoFocus);

        w.surface.setEnabled(false); // as while a child window is open
        // While the window is disabled, the same keys run nothing, so ran keeps its earlier
        // contents.
        for (const auto& [key, button] : keys)
            QTest::keyClick(&w.surface, key, Qt::ControlModifier);
        QCOMPARE(w.ran, expected);
    }

    // Each button is one push button for assistive technology, whichever of its three pictures
    // shows: the normal picture stands for it, the other two are not in the tree.
    void everyButtonIsOnePushButtonThatRunsItsCommand()
    {
        Window w;
        w.surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.surface));
        QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(&w.surface);
        // A picture counts as in the tree when its accessible interface is a direct child of the
        // window's interface.
        const auto inTree = [surface](QWidget* picture) {
            return surface->indexOfChild(QAccessible::queryAccessibleInterface(picture)) >= 0;
        };
        QStringList buttons;
        // Collects the names of the window's accessible children that have the push-button role;
        // there must be exactly nine.
        for (int i = 0; i < surface->childCount(); ++i)
            if (surface->child(i)->role() == QAccessible::Button)
                buttons << surface->child(i)->text(QAccessible::Name);
        QCOMPARE(buttons.size(), qsizetype(std::size(kAll)));

        const QList<Look> looks = w.looks();
        for (Button b : kAll) {
            // The raised picture's tooltip is the name each button must carry, and it must appear
            // exactly once among the buttons.
            const QString tip = w.toolbar->raisedPicture(b)->toolTip();
            QVERIFY(!tip.isEmpty());
            QCOMPARE(buttons.count(tip), 1);
            QVERIFY(inTree(w.toolbar->normalPicture(b)));
            QVERIFY(!inTree(w.toolbar->raisedPicture(b)));
            QVERIFY(!inTree(w.toolbar->pressedPicture(b)));
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w.toolbar->normalPicture(b));
            QCOMPARE(iface->role(), QAccessible::Button);
            QCOMPARE(iface->text(QAccessible::Name), tip);
            w.ran.clear();
            // The press action runs the command; QTRY_COMPARE keeps the event loop turning until
            // ran matches.
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(w.ran, (QList<Button>{b}));
        }
        // Accessibility actions leave every picture as it was.
        QCOMPARE(w.looks(), looks);

        // Raised under the pointer, the button is still there and visible.
        moveOver(w.toolbar->normalPicture(Button::Help));
        QCOMPARE(w.toolbar->look(Button::Help), Look::Raised);
        // Raised, the button is where the raised picture is.
        QAccessibleInterface* help =
            QAccessible::queryAccessibleInterface(w.toolbar->normalPicture(Button::Help));
        QVERIFY(!help->state().invisible);
        QLabel* raised = w.toolbar->raisedPicture(Button::Help);
        // While the button is raised, its accessible rectangle equals the raised picture's global
        // geometry.
        QCOMPARE(help->rect(), QRect(raised->mapToGlobal(QPoint(0, 0)), raised->size()));
        // Lowers the raised help button again, so the test ends with no button raised.
        w.toolbar->resetToolbar();
    }

    void pictures()
    {
        using P = ToolbarPictures;
        // Nine icons, each drawn in the three looks.
        for (int i = 0; i < 9; ++i) {
            const auto icon = static_cast<P::Icon>(i);
            const QImage normal = P::image(icon, P::Look::Normal);
            const QImage raised = P::image(icon, P::Look::Raised);
            const QImage pressed = P::image(icon, P::Look::Pressed);
            QCOMPARE(normal.size(), QSize(24, 24));
            // The corners of the normal look are the background grey, 192, 192, 192.
            QCOMPARE(normal.pixelColor(0, 0), QColor(192, 192, 192));
            QCOMPARE(normal.pixelColor(23, 23), QColor(192, 192, 192));
            // The raised look has a white top and left edge and a grey (128) bottom and right
            // edge; the pressed look swaps them.
            QCOMPARE(raised.pixelColor(0, 12), QColor(255, 255, 255));
            QCOMPARE(raised.pixelColor(12, 0), QColor(255, 255, 255));
            QCOMPARE(raised.pixelColor(23, 12), QColor(128, 128, 128));
            QCOMPARE(raised.pixelColor(12, 23), QColor(128, 128, 128));
            QCOMPARE(pressed.pixelColor(0, 12), QColor(128, 128, 128));
            QCOMPARE(pressed.pixelColor(12, 23), QColor(255, 255, 255));
            int differing = 0;
            // Inside the edges (1 to 21), the pressed image equals the normal one shifted one
            // pixel right and down, and the raised image equals the normal one exactly.
            for (int y = 1; y < 22; ++y)
                for (int x = 1; x < 22; ++x) {
                    QCOMPARE(pressed.pixel(x + 1, y + 1),
                             normal.pixel(x, y)); // icon one pixel right and down
                    differing += normal.pixel(x, y) != raised.pixel(x, y);
                }
            QCOMPARE(differing, 0); // raised adds the edge only
            // Each icon's normal image differs from the next icon's, and the last wraps to the
            // first.
            QVERIFY(normal != P::image(static_cast<P::Icon>((i + 1) % 9), P::Look::Normal));
        }
    }
};

QTEST_MAIN(TestToolbarButtons)
#include "test_toolbar_buttons.moc"
