/*
 * Drives the encoding settings window with an in-memory store. Opening the window writes any
 * missing defaults and disables its owner. OK writes both choices, Cancel keeps the store, and
 * afterwards the window is gone. Further cases cover how stored texts map to options, Enter on
 * each control, focus and selection under the keys, accessible group names, focus drawing, and the
 * window's geometry and colours. Options are found by object name: Option1 to Option10 are bitrate
 * rows 1 to 10, Option15 and Option16 are sample rate rows 1 and 2, Command1 is OK and Command2 is
 * Cancel.
 */
#include "EncodingSettingsKeys.h"
#include "conversion/EncodingSettings.h"
#include "windows/conversion/EncodingSettingsWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tf;
using conversion::EncodingSettings;

using namespace tf::test; // the stored settings' section, keys and owner

// The encoding settings window: what it shows of the stored settings, what it writes back, its
// keys and its look.
class TestEncodingSettingsWindow : public QObject
{
    Q_OBJECT
private slots:
    // The window's Qt parent is owner, which deletes it at the end of the test if it still exists.
    void windowWithEmptyStoreWritesDefaultsThatCancelKeeps()
    {
        platform::MemorySettingsStore store;
        EncodingSettings settings(store, kSettingsOwner);
        QWidget owner;
        owner.show();
        auto* w = new windows::EncodingSettingsWindow(&owner, settings);
        w->open();
        // With an empty store, opening alone writes the defaults, bitrate row 9 and rate row 2,
        // before any choice is made.
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey), QStringLiteral("9"));
        QCOMPARE(storedEncoding(store, kSettingsOwner, kSampleRateKey), QStringLiteral("2"));
        QCOMPARE(w->selectedBitrateRow(), 9);
        QCOMPARE(w->selectedSampleRateRow(), 2);
        QVERIFY(!owner.isEnabled());
        QCOMPARE(w->windowTitle(), QStringLiteral("Encoding settings"));

        QPointer<QWidget> alive(w);
        // The window stays visible and the owner stays disabled: only OK or Cancel lead out.
        w->close(); // the window manager's close (Alt+F4) is refused
        QVERIFY(w->isVisible());
        QVERIFY(!owner.isEnabled());

        // A choice is made and then cancelled, so the store keeps "9" although Option1 was
        // checked.
        w->findChild<QRadioButton*>("Option1")->setChecked(true);
        w->cancel();
        QVERIFY(owner.isEnabled());
        // The window disappears only after events are processed, so the check waits for it.
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey), QStringLiteral("9"));
        QCOMPARE(storedEncoding(store, kSettingsOwner, kSampleRateKey), QStringLiteral("2"));
    }

    void windowShowsStoredValues_data()
    {
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shownBitrate");
        QTest::addColumn<QString>("shownRate");
        QTest::newRow("5/1") << "5"
                             << "1"
                             << "Option5"
                             << "Option15";
        // "11" matches no bitrate row, so the default row 9 is shown. "09" and "02" read as rows 9
        // and 2, and text in both keys falls back to rows 9 and 2.
        QTest::newRow("11 keeps the design") << "11"
                                             << "2"
                                             << "Option9"
                                             << "Option16";
        QTest::newRow("09/02") << "09"
                               << "02"
                               << "Option9"
                               << "Option16";
        QTest::newRow("text keeps the design") << "x"
                                               << "y"
                                               << "Option9"
                                               << "Option16";
    }
    void windowShowsStoredValues()
    {
        QFETCH(QString, bitrate);
        QFETCH(QString, rate);
        QFETCH(QString, shownBitrate);
        QFETCH(QString, shownRate);
        platform::MemorySettingsStore store;
        store.write(kSettingsOwner, kEncodingSection, kBitrateKey, bitrate);
        store.write(kSettingsOwner, kEncodingSection, kSampleRateKey, rate);
        EncodingSettings settings(store, kSettingsOwner);
        QWidget owner;
        auto* w = new windows::EncodingSettingsWindow(&owner, settings);
        w->open();
        QVERIFY(w->findChild<QRadioButton*>(shownBitrate)->isChecked());
        QVERIFY(w->findChild<QRadioButton*>(shownRate)->isChecked());
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey),
                 bitrate); // reading changes nothing stored
        w->ok();           // writes both keys every time
        // OK writes the row of the shown option, not the stored text. For example "09", "11" and
        // "x" each become "9", since "Option9".mid(6) is "9".
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey), shownBitrate.mid(6));
        QCOMPARE(storedEncoding(store, kSettingsOwner, kSampleRateKey),
                 shownRate == "Option15" ? QStringLiteral("1") : QStringLiteral("2"));
    }

    void okWritesTheUsersChoice()
    {
        platform::MemorySettingsStore store;
        EncodingSettings settings(store, kSettingsOwner);
        QWidget owner;
        auto* w = new windows::EncodingSettingsWindow(&owner, settings);
        w->open();
        // The two groups are separate: the click on a rate option leaves bitrate row 10 selected.
        QTest::mouseClick(w->findChild<QRadioButton*>("Option10"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<QRadioButton*>("Option15"), Qt::LeftButton);
        QCOMPARE(w->selectedBitrateRow(), 10); // one bitrate only
        QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey), QStringLiteral("10"));
        QCOMPARE(storedEncoding(store, kSettingsOwner, kSampleRateKey), QStringLiteral("1"));
        QVERIFY(owner.isEnabled());
    }

    // Enter presses the button that has the focus; on an option it presses OK.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("storedBitrate");
        // Each case first clicks Option1. A stored "1" therefore shows that OK was pressed, and
        // "9", the default written on opening, shows that Cancel was pressed.
        QTest::newRow("OK") << "Command1" << Qt::KeyboardModifiers() << "1";
        QTest::newRow("Cancel") << "Command2" << Qt::KeyboardModifiers() << "9";
        QTest::newRow("a bitrate") << "Option1" << Qt::KeyboardModifiers() << "1";
        QTest::newRow("a sample rate, keypad")
            << "Option16" << Qt::KeyboardModifiers(Qt::KeypadModifier) << "1";
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, storedBitrate);
        platform::MemorySettingsStore store;
        EncodingSettings settings(store, kSettingsOwner);
        QWidget owner;
        auto* w = new windows::EncodingSettingsWindow(&owner, settings);
        QPointer<windows::EncodingSettingsWindow> alive(w);
        w->open();
        QTest::mouseClick(w->findChild<QRadioButton*>("Option1"), Qt::LeftButton);
        auto* focused = w->findChild<QWidget*>(focus);
        focused->setFocus();
        // The keypad modifier pairs with Enter, and no modifier with Return.
        QTest::keyClick(focused, modifiers ? Qt::Key_Enter : Qt::Key_Return, modifiers);
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey), storedBitrate);
        QVERIFY(owner.isEnabled());
        QTRY_VERIFY(alive.isNull()); // the window is gone
    }

    // Assistive technology reads a name for each group, also for the one without a caption.
    void groupsAreNamed()
    {
        platform::MemorySettingsStore store;
        EncodingSettings settings(store, kSettingsOwner);
        windows::EncodingSettingsWindow w(nullptr, settings);
        const std::pair<const char*, QString> groups[] = {{"Frame5", "Encoding bitrate:"},
                                                          {"Frame1", "Sample rate"}};
        for (const auto& [frame, name] : groups)
            QCOMPARE(
                QAccessible::queryAccessibleInterface(w.findChild<QWidget*>(frame))->text(QAccessible::Name),
                name);
    }

    void keysMoveTheSelectionWithTheFocus()
    {
        platform::MemorySettingsStore store;
        store.write(kSettingsOwner, kEncodingSection, kBitrateKey, "5");
        EncodingSettings settings(store, kSettingsOwner);
        QWidget owner;
        auto* w = new windows::EncodingSettingsWindow(&owner, settings);
        w->open();
        // The window must be active so that focus and key clicks reach it.
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto focused = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
        };
        QCOMPARE(focused(), QString("Option5")); // on the selected option, not the first one

        // Key, then the option with the focus, the bitrate row and the sample rate row.
        const struct
        {
            Qt::Key key;
            const char* focus;
            int bitrate, rate;
        } steps[] = {
            {Qt::Key_Up, "Option4", 4, 2},
            {Qt::Key_Right, "Option9", 9, 2},
            {Qt::Key_Down, "Option10", 10, 2},
            {Qt::Key_Left, "Option5", 5, 2},
            {Qt::Key_Space, "Option5", 5, 2},
            {Qt::Key_Tab, "Option16", 5, 2}, // enters on the selected one
            {Qt::Key_Left, "Option15", 5, 1},
            {Qt::Key_Tab, "Command1", 5, 1},
            {Qt::Key_Backtab, "Option15", 5, 1},
            {Qt::Key_Backtab, "Option5", 5, 1},
        };
        // Arrows move focus and selection together. Bitrate rows 1–5 stand in the left column and
        // 6–10 in the right (Option5 at x 8, Option6 at x 96 inside Frame5), so Right from row 4
        // reaches row 9 and Left from row 10 reaches row 5. Space keeps the selection, and Tab
        // enters the rate group on its selected option.
        for (const auto& step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key);
            QCOMPARE(focused(), QString(step.focus));
            QCOMPARE(w->selectedBitrateRow(), step.bitrate);
            QCOMPARE(w->selectedSampleRateRow(), step.rate);
        }

        // A click that ends off the option leaves the focus on an unselected one; the keys
        // then select what they reach, and Tab still enters the group on its selection.
        auto* bitrateRow3 = w->findChild<QRadioButton*>("Option3");
        // Releasing at (-20, -20), off the option, makes no click: the focus moves to Option3, but
        // row 5 stays selected.
        QTest::mousePress(bitrateRow3, Qt::LeftButton);
        QTest::mouseRelease(bitrateRow3, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(focused(), QString("Option3"));
        QCOMPARE(w->selectedBitrateRow(), 5);
        // Right from row 3 moves to row 8 in the other column and selects it.
        QTest::keyClick(bitrateRow3, Qt::Key_Right);
        QCOMPARE(focused(), QString("Option8"));
        QCOMPARE(w->selectedBitrateRow(), 8);
        QTest::mousePress(bitrateRow3, Qt::LeftButton);
        QTest::mouseRelease(bitrateRow3, Qt::LeftButton, {}, QPoint(-20, -20));
        // Focus is again on an unselected Option3 with row 8 selected. Tab out and Backtab back
        // land on the selection, not on Option3.
        QTest::keyClick(bitrateRow3, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), QString("Option8"));

        // The first Tab reaches the rate group's selected option, Option15, and the second reaches
        // OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), QString("Command1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey), QStringLiteral("8"));
        QCOMPARE(storedEncoding(store, kSettingsOwner, kSampleRateKey), QStringLiteral("1"));
    }

    void focusIsDrawnAlsoAfterTheMouse()
    {
        platform::MemorySettingsStore store;
        EncodingSettings settings(store, kSettingsOwner);
        QWidget owner;
        auto* w = new windows::EncodingSettingsWindow(&owner, settings);
        w->open(); // no key at all
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* ok = w->findChild<QPushButton*>("Command1");
        // The focused option looks different from itself without the focus.
        auto drawsFocus = [ok](QRadioButton* option) {
            const QImage focused = option->grab().toImage();
            ok->setFocus(Qt::MouseFocusReason);
            return focused != option->grab().toImage();
        };
        auto* bitrateRow9 = w->findChild<QRadioButton*>("Option9");
        // Right after opening, with no key pressed, the default row 9 has the focus.
        QVERIFY(bitrateRow9->hasFocus());
        QVERIFY(drawsFocus(bitrateRow9));
        auto* bitrateRow7 = w->findChild<QRadioButton*>("Option7");
        // The focus that follows a mouse click is drawn as well.
        QTest::mouseClick(bitrateRow7, Qt::LeftButton);
        QVERIFY(bitrateRow7->hasFocus());
        QVERIFY(drawsFocus(bitrateRow7));
        w->cancel();
    }

    void controlsAtTheirPlaces()
    {
        platform::MemorySettingsStore store;
        EncodingSettings settings(store, kSettingsOwner);
        windows::EncodingSettingsWindow w(nullptr, settings);
        // Sizes are in pixels. Each child's geometry is relative to its parent, so Option5's (8,
        // 110) lies inside Frame5.
        QCOMPARE(w.size(), QSize(198, 263));
        QCOMPARE(w.findChild<QWidget*>("Frame5")->geometry(), QRect(14, 10, 171, 139));
        QCOMPARE(w.findChild<QWidget*>("Option5")->geometry(), QRect(8, 110, 69, 15));
        QCOMPARE(w.findChild<QWidget*>("Option6")->geometry(), QRect(96, 20, 69, 15));
        QCOMPARE(w.findChild<QWidget*>("Option16")->geometry(), QRect(96, 14, 69, 15));
        QCOMPARE(w.findChild<QWidget*>("Command2")->geometry(), QRect(14, 226, 171, 23));
        QCOMPARE(w.findChild<QRadioButton*>("Option7")->text(), QStringLiteral("96 kbit/s"));
        // Option buttons on silver, as their frames: right of the caption shows the background.
        for (const char* name : {"Option1", "Option10", "Option16"}) {
            const QImage shown = w.findChild<QRadioButton*>(name)->grab().toImage();
            // A pixel near the right edge at mid height lies beyond the caption and must show the
            // silver background, 192, 192, 192.
            QCOMPARE(shown.pixelColor(shown.width() - 2, shown.height() / 2), QColor(192, 192, 192));
        }
    }
};

// QTEST_MAIN gives the test a QApplication, which the shown and grabbed widgets need.
QTEST_MAIN(TestEncodingSettingsWindow)
#include "test_encoding_settings_window.moc"
