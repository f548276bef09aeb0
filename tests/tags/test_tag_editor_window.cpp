/*
 * Drives the MPEG tag editor window through its widgets against real MP3 files in a temporary
 * folder, then checks the file's bytes, the captions, the tips and the scripted message boxes
 * after each action. Each test builds a file with copy and opens the editor on it with show, which
 * puts that file alone in the engine's project list and calls showMp3Information; controls are
 * then found by object name. The engine, its project list, its state and the scripted message
 * boxes are shared by every test, so cleanup closes the window, flushes its deferred deletion and
 * resets that state before the next test runs. Expected ID3v1 data is the standard 128-byte
 * trailer at the end of the file, checked at its field offsets.
 */
#include "ScriptedServices.h"
#include "engine/Engine.h"
#include "platform/AudioOutput.h"
#include "tags/Id3v1Tag.h"
#include "windows/tags/ShowMp3Information.h"
#include "windows/tags/TagEditorWindow.h"

#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

using namespace tf;
using namespace tf::engine;
using namespace tf::windows;
using namespace tf::tags;
using platform::MsgAnswer;
using platform::MsgIcon;

namespace {

// Text of the information box after a successful save; compared exactly, so it must match the
// window's wording character for character.
const QString kSaved = QStringLiteral("The Mpeg Tag has been successful saved.");
// Title of the editor's message boxes; the window's own title adds a version after it, as
// refusesSilentlyOrWithWarning checks.
const QString kEditorTitle = QStringLiteral("Kaltun Tunefold - Mpeg Tag Editor");

} // namespace

// Each private slot is a QtTest case; initTestCase runs once before all of them and cleanup runs
// after each.
class TestTagEditorWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // Path of the generated MP3 whose audio every copy starts from; written once in initTestCase.
    QString fixture_;
    // Parent passed to showMp3Information; it is disabled while the editor is open, and cleanup
    // checks that it is enabled again.
    std::unique_ptr<QWidget> main_;
    // Declared before engine_ on purpose: members are built in declaration order, and engine_
    // takes outside_.services in its initializer.
    test::ScriptedServices outside_;
    // Built with a silent audio output factory, so no test plays sound.
    Engine engine_{outside_.services, platform::silentAudioOutputFactory()};
    project::ProjectList& project_ = engine_.projectList();
    // A reference into the engine, so the assignment in cleanup resets the engine's own state, not
    // a copy.
    state::AppState& state_ = engine_.state();
    // Records every message box the engine and window show, and answers questions from the answers
    // queued with queueAnswer.
    platform::ScriptedMessageBoxes& boxes_ = outside_.messages;
    // Counts calls of the callback handed to showMp3Information; refusals call it as well, as
    // refusesSilentlyOrWithWarning counts.
    int resets_ = 0;
    // A QPointer, so it turns null once the window is deleted, which cleanup relies on.
    QPointer<TagEditorWindow> window_;

    // Writes the fixture's audio under name in the temporary folder, followed by the rendered
    // ID3v1 tag when one is given, and returns an empty string if writing fails. The file is
    // removed first so a data row or a rerun starts from fresh bytes.
    QString copy(const QString& name, const std::optional<Id3v1Tag>& tag = std::nullopt)
    {
        const QString p = dir_.filePath(name);
        QFile::remove(p);
        const QByteArray audio = test::fileContents(fixture_);
        if (!test::writeFile(p, tag ? audio + tag->render() : audio))
            return {};
        return p;
    }

    // Makes path the only and current project entry before opening, so the editor always reads
    // that file; the result is null when the engine refuses.
    TagEditorWindow* show(const QString& path)
    {
        project_.replaceAll({path});
        project_.setCurrentIndex(0);
        window_ = showMp3Information(engine_, main_.get(), [this] { ++resets_; });
        return window_;
    }

    // Looks up a child of the open editor by object name; returns null when no window is open, so
    // callers that dereference need an open window.
    template <class T> T* control(const char* name)
    {
        return window_ ? window_->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    QString textOf(const char* name) { return control<QLineEdit>(name)->text(); }
    // Caption labels are named Label plus a number; 15 to 20 hold the MPEG details of the file.
    QString labelOf(int n) { return control<QLabel>(qPrintable(QStringLiteral("Label%1").arg(n)))->text(); }

    // A one-character string, so a locale's decimal point can be joined into an expected caption.
    static QString sep(QChar c) { return QString(c); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        fixture_ = dir_.filePath(QStringLiteral("fixture.mp3"));
        // Constant bitrate 128 with no info frame; the "Bitrate: 128 kbits/sec" and "Layer: 3"
        // captions expected in loadsAFileWithoutTag come from this fixture.
        QVERIFY(test::writeSineMp3(fixture_, {}, test::Mp3Encoding().cbr(128).withoutInfoFrame()));
        main_ = std::make_unique<QWidget>();
        main_->show();
    }

    void cleanup()
    {
        if (window_)
            window_->close();
        // The editor is deleted later after close; sending the posted DeferredDelete events now
        // lets the QPointer turn null before it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window_);
        QVERIFY(main_->isEnabled());
        boxes_.clear();
        // Clears playback state such as the Mp3OnPlayer flag set by refusesSilentlyOrWithWarning,
        // so later tests can open files.
        state_ = state::AppState();
        resets_ = 0;
    }

    // The refusals are the engine's (test_mp3_information); the window opens nothing on them.
    void refusesSilentlyOrWithWarning()
    {
        // An empty project list is refused; the callback still runs once.
        project_.clear();
        QVERIFY(!showMp3Information(engine_, main_.get(), [this] { ++resets_; }));
        QCOMPARE(resets_, 1);

        // A file named with an upper-case .MP3 is refused too, and for neither refusal is a
        // message box shown.
        QVERIFY(!show(copy(QStringLiteral("capital.MP3"))));
        QCOMPARE(resets_, 2);
        QVERIFY(boxes_.shown().isEmpty());

        // While an MP3 plays, the warning comes whichever entry is current.
        state_.playback.playing = state::Playing::Mp3OnPlayer;
        // The first entry is the playing one while the current entry is the second, a real file,
        // yet the warning still comes.
        project_.replaceAll({QStringLiteral("/music/playing.mp3"), copy(QStringLiteral("other.mp3"))});
        project_.setCurrentIndex(1);
        QVERIFY(!showMp3Information(engine_, main_.get(), [this] { ++resets_; }));
        QCOMPARE(resets_, 3);
        QCOMPARE(boxes_.shown().size(), 1); // the engine's warning (test_mp3_information)
        QCOMPARE(boxes_.shown().at(0).icon, MsgIcon::Warning);
        QVERIFY(main_->isEnabled());

        // Once playback has ended, it opens; closing enables the main window, the list unchanged.
        state_.playback.playing = state::Playing::Nothing;
        window_ = showMp3Information(engine_, main_.get(), [this] { ++resets_; });
        QVERIFY(window_);
        QVERIFY(window_->isVisible());
        // The window title carries a version that the message box title kEditorTitle lacks.
        QCOMPARE(window_->windowTitle(), QStringLiteral("Kaltun Tunefold - Mpeg Tag Editor v1.6"));
        QVERIFY(!main_->isEnabled());
        window_->close();
        // Closing leaves both entries and the current index as they were.
        QCOMPARE(project_.count(), 2);
        QCOMPARE(project_.currentIndex(), 1);
    }

    void loadsAFileWithoutTag()
    {
        const QString p = copy(QStringLiteral("no tag.mp3"));
        QVERIFY(show(p));
        QCOMPARE(textOf("Text8"), p);
        // The path box is disabled, so its text can't be edited.
        QVERIFY(!control<QLineEdit>("Text8")->isEnabled());
        // Without a tag the four text boxes and the year are empty; the year is not "0" here,
        // unlike after a save or a remove.
        for (const char* box : {"Text9", "Text10", "Text11", "Text12", "Text14"})
            QCOMPARE(textOf(box), QString());
        auto* combo = control<QComboBox>("Combo1");
        // No genre is selected for a file without tag; the list holds 101 names in
        // case-insensitive order, starting with Acid, and can't be typed into.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->count(), 101);
        QCOMPARE(combo->itemText(0), QStringLiteral("Acid"));
        for (int i = 1; i < combo->count(); ++i)
            QVERIFY(combo->itemText(i - 1).compare(combo->itemText(i), Qt::CaseInsensitive) < 0);
        QVERIFY(!combo->isEditable());

        const QLocale sys = QLocale::system();
        QCOMPARE(labelOf(15), QStringLiteral("Layer: 3"));
        QCOMPARE(labelOf(16),
                 QStringLiteral("Frequency: 44") + sep(sys.decimalPoint().at(0)) + QStringLiteral("1 Khz"));
        QCOMPARE(labelOf(17), QStringLiteral("Original: Yes"));
        QCOMPARE(labelOf(18), QStringLiteral("Copyright: No"));
        QCOMPARE(labelOf(19), QStringLiteral("ErrorProtect: No"));
        QCOMPARE(labelOf(20), QStringLiteral("Bitrate: 128 kbits/sec"));

        // Focus order: the buttons, the four text boxes, the year, then the genre list.
        QCOMPARE(window_->focusWidget(), control<QWidget>("Command1"));
        QStringList order;
        // Walks the focus chain from Command1, keeping only enabled, visible widgets that take Tab
        // focus; the cap of 20 entries ends the loop even if the chain never returns to Command1.
        QWidget* w = control<QWidget>("Command1");
        do {
            if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window_))
                order.append(w->objectName());
            w = w->nextInFocusChain();
        } while (w != control<QWidget>("Command1") && order.size() < 20);
        QCOMPARE(order, QStringList({"Command1", "Command2", "Text9", "Text10", "Text11", "Text12", "Text14",
                                     "Combo1"}));
    }

    // The path box shows the start of the path; its tip shows the whole path as it stands, also
    // a name that looks like markup or holds a line break. A name that is not UTF-8 shows its
    // foreign bytes as \xHH, as the project list does. The tip shows on the disabled box.
    void pathTipShowsTheWholePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownName");
        // Too long for the box to show whole; its slash puts the file in a subfolder, which the
        // test creates first.
        const QString longName = QStringLiteral("a rather long folder name that the box cannot show/") +
                                 QString(120, QLatin1Char('n')) + QStringLiteral(".mp3");
        QTest::newRow("long") << longName << longName;
        const QString markup = QStringLiteral("<b>bold</b> &lt; &amp; \"quoted\".mp3");
        QTest::newRow("markup") << markup << markup;
        QTest::newRow("line break") << QStringLiteral("two\nlines.mp3") << QStringLiteral("two\nlines.mp3");
        // The name holds a lone surrogate code unit, which the box and tip must show as the
        // escaped text given in the second column.
        QTest::newRow("not UTF-8") << QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".mp3")
                                   << QStringLiteral("caf\\xE9.mp3");
    }

    void pathTipShowsTheWholePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, shownName);
        // Creates the folder part of the name, which only the long row needs; for the other rows
        // it is the temporary folder itself.
        QVERIFY(QDir(dir_.path()).mkpath(QFileInfo(dir_.filePath(name)).path()));
        const QString p = copy(name);
        QVERIFY(!p.isEmpty());
        QVERIFY(show(p));
        const QString shownPath = dir_.filePath(shownName);
        auto* path = control<QLineEdit>("Text8");
        QCOMPARE(path->text(), shownPath);
        // A cursor at 0 keeps the start of the path in view.
        QCOMPARE(path->cursorPosition(), 0);

        const QPoint inside(path->width() / 2, path->height() / 2);
        // A tooltip help event at the box's centre, sent directly, so the disabled box's tip is
        // tested without moving the mouse.
        QHelpEvent help(QEvent::ToolTip, inside, path->mapToGlobal(inside));
        QApplication::sendEvent(path, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QString shown = QToolTip::text();
        // A tip may arrive as rich text with the name escaped; converting it to plain text lets
        // markup names compare as written.
        if (Qt::mightBeRichText(shown)) {
            QTextDocument document;
            document.setHtml(shown);
            shown = document.toPlainText();
        }
        QCOMPARE(shown, shownPath);
        QToolTip::hideText();
    }

    void unreadableFileKeepsDesignCaptions()
    {
        const QString p = dir_.filePath(QStringLiteral("junk.mp3"));
        Id3v1Tag tag;
        tag.title = QStringLiteral("Only a tag");
        // The 300 filler bytes hold no MPEG frame, so the details can't be read, while the tag at
        // the end still can.
        QVERIFY(test::writeFile(p, QByteArray(300, 'x') + tag.render()));
        QVERIFY(show(p));
        // Unreadable details leave the captions bare, with no value after the colon.
        QCOMPARE(labelOf(15), QStringLiteral("Layer:"));
        QCOMPARE(labelOf(20), QStringLiteral("Bitrate:"));
        QCOMPARE(textOf("Text10"), QStringLiteral("Only a tag"));
    }

    void saveOnFileWithoutTag()
    {
        const QString p = copy(QStringLiteral("save me.mp3"));
        // The audio as it was before the save, to check that the save only appends.
        const QByteArray audio = test::fileContents(p);
        QVERIFY(show(p));
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);

        const QByteArray after = test::fileContents(p);
        QCOMPARE(after.left(audio.size()), audio);
        const QByteArray trailer = after.mid(audio.size());
        // Exactly one 128-byte ID3v1 trailer is appended to the unchanged audio.
        QCOMPARE(trailer.size(), 128);
        // Title, artist, album and comment at offsets 3, 33, 63 and 97: each empty field is
        // written as one space followed by 29 NUL bytes.
        for (int at : {3, 33, 63, 97})
            QCOMPARE(trailer.mid(at, 30), QByteArray(" ").leftJustified(30, '\0'));
        // Year 0 is written as four NUL bytes, not as digits.
        QCOMPARE(trailer.mid(93, 4), QByteArray(4, '\0'));
        // With no genre chosen the save writes 20, and afterwards the list shows Alternative,
        // checked below.
        QCOMPARE(static_cast<uchar>(trailer.at(127)), uchar(20));

        QCOMPARE(boxes_.shown().size(), 1);
        QCOMPARE(boxes_.shown().at(0).text, kSaved);
        QCOMPARE(boxes_.shown().at(0).title, kEditorTitle);
        QCOMPARE(boxes_.shown().at(0).icon, MsgIcon::Information);

        const QLocale sys = QLocale::system();
        // After a save the details come back in another format: lower-case khz, and the bitrate in
        // bits with the locale's group separator, so "Bitrate: 128,000 bit" under a comma locale.
        QCOMPARE(labelOf(16),
                 QStringLiteral("Frequency: 44") + sep(sys.decimalPoint().at(0)) + QStringLiteral("1 khz"));
        QString grouped = sys.groupSeparator();
        // Under the C locale the test expects a comma as group separator.
        if (sys.language() == QLocale::C)
            grouped = QStringLiteral(",");
        QCOMPARE(labelOf(20), QStringLiteral("Bitrate: 128") + grouped + QStringLiteral("000 bit"));
        QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("Alternative"));
        // The year box shows 0 once the save has written year 0.
        QCOMPARE(textOf("Text14"), QStringLiteral("0"));
    }

    // A file with an ID3v2 tag and no ID3v1 tag opens with the ID3v2 tag's fields as the boxes
    // can hold them. A field the box cannot show whole keeps its ID3v2 value, and its tip and
    // description say so; the other frames stay.
    void id3v2TagAloneFillsTheBoxesAndTakesTheEdit()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        // mutagen writes and reads the ID3v2 tag; without it the test is skipped.
        if (test::runTool(python, {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0)
            QSKIP("SKIP: python3-mutagen is not installed (scripts/setup.sh installs it)");
        const QString p = copy(QStringLiteral("id3v2 only.mp3"));
        // Writes an ID3v2.4 tag holding a 60-character title, a Cyrillic artist and a 256-byte
        // picture to the path passed as the script's argument.
        const QString write = QStringLiteral(
            "import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, APIC\nt = ID3()\n"
            "t.add(TIT2(encoding=1, text='A title of sixty characters, twice as long as ID3v1 can hold'))\n"
            "t.add(TPE1(encoding=1, text='\u041f\u0451\u0442\u0440'))\n"
            "t.add(APIC(encoding=0, mime='image/png', type=3, desc='', data=bytes(range(256))))\n"
            "t.save(sys.argv[1], v2_version=4)\n");
        QCOMPARE(test::runTool(python, {QStringLiteral("-c"), write, p}), 0);
        QVERIFY(show(p));
        // The title box holds only the first 30 characters.
        QCOMPARE(textOf("Text10"), QStringLiteral("A title of sixty characters, t"));
        // None of the artist's four letters has a Windows-1252 byte, so each shows as a question
        // mark; the full name goes to the accessible description.
        QCOMPARE(textOf("Text9"), QStringLiteral("????"));

        auto* artist = control<QLineEdit>("Text9");
        QVERIFY(artist->accessibleDescription().contains(QStringLiteral("\u041f\u0451\u0442\u0440")));
        QVERIFY(artist->toolTip().contains(QStringLiteral("leaves it there as it is")));
        auto* title = control<QLineEdit>("Text10");
        QVERIFY(title->toolTip().contains(QStringLiteral("twice as long as ID3v1 can hold")));
        // Appends to the title and replaces the artist, so both boxes are edited before the save.
        title->end(false);
        QTest::keyClicks(title, QStringLiteral("!"));
        artist->selectAll();
        QTest::keyClicks(artist, QStringLiteral("Pjotr"));
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QCOMPARE(boxes_.shown().size(), 1);
        QCOMPARE(boxes_.shown().at(0).text, kSaved);

        // load_v1=False reads only the ID3v2 tag; the expected line shows version 4, the artist
        // and the full title as first written, and the 256-byte picture, all kept through the
        // save.
        const QString read =
            QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                           "t = ID3(sys.argv[1], load_v1=False)\n"
                           "print(t.version[1], t['TPE1'], t['TIT2'], len(t['APIC:'].data))\n");
        QString error;
        QCOMPARE(
            QString::fromUtf8(test::toolOutput(python, {QStringLiteral("-c"), read, p}, &error)).trimmed(),
            QStringLiteral("4 \u041f\u0451\u0442\u0440 A title of sixty characters, twice as long as ID3v1 "
                           "can hold 256"));
    }

    void changeRules()
    {
        Id3v1Tag tag;
        tag.year = 1999;
        QVERIFY(show(copy(QStringLiteral("rules.mp3"), tag)));
        auto* artist = control<QLineEdit>("Text9");
        artist->setText(QStringLiteral("  spaced  "));
        // Text set on the box reaches the component as is, spaces kept.
        QCOMPARE(window_->component().artist(), QStringLiteral("  spaced  "));
        QTest::keyClicks(control<QLineEdit>("Text12"), QStringLiteral("typed"));
        QCOMPARE(window_->component().comment(), QStringLiteral("typed"));

        auto* year = control<QLineEdit>("Text14");
        QCOMPARE(year->text(), QStringLiteral("1999"));
        // Four digits at most, so a full year box refuses a fifth digit.
        QCOMPARE(year->maxLength(), 4);
        year->setFocus();
        year->end(false);
        // The expected text shows that none of a letter, Backspace, a minus or a fifth digit
        // changes the full box.
        QTest::keyClick(year, Qt::Key_A);
        QTest::keyClick(year, Qt::Key_Backspace);
        QTest::keyClick(year, Qt::Key_Minus);
        QTest::keyClick(year, Qt::Key_5);
        QCOMPARE(year->text(), QStringLiteral("1999"));
        year->home(false);
        // Delete at the start removes the first digit: 1999 becomes 999, and the component's year
        // follows.
        QTest::keyClick(year, Qt::Key_Delete);
        QCOMPARE(year->text(), QStringLiteral("999"));
        QCOMPARE(window_->component().year(), qint16(999));
        // A digit typed at the start then gives 2999.
        QTest::keyClick(year, Qt::Key_2);
        QCOMPARE(year->text(), QStringLiteral("2999"));
        QCOMPARE(window_->component().year(), qint16(2999));

        // Emptied, the box shows "0" at once.
        year->selectAll();
        QTest::keyClick(year, Qt::Key_Delete);
        QCOMPARE(year->text(), QStringLiteral("0"));
        QCOMPARE(window_->component().year(), qint16(0));

        // Text that gets past the key filter without typing counts as 0.
        year->selectAll();
        // insert passes the key filter; "12ab" is not a number, so the box and the year both
        // become 0.
        year->insert(QStringLiteral("12ab"));
        QCOMPARE(year->text(), QStringLiteral("0"));
        QCOMPARE(window_->component().year(), qint16(0));
        // Digits set directly are taken as they are.
        year->setText(QStringLiteral("2024"));
        QCOMPARE(window_->component().year(), qint16(2024));
    }

    void removeTagAnsweredNoThenYes()
    {
        Id3v1Tag tag;
        tag.artist = QStringLiteral("Artist");
        tag.title = QStringLiteral("Title");
        tag.album = QStringLiteral("Album");
        tag.comment = QStringLiteral("Comment");
        tag.year = 2003;
        // Genre 100 is shown as Humour, checked below.
        tag.genre = 100;
        const QString p = copy(QStringLiteral("remove.mp3"), tag);
        const QByteArray original = test::fileContents(p);
        QVERIFY(show(p));
        QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("Humour"));

        // The first delete is answered No: one Yes/No question, and the file and the boxes stay as
        // they were.
        boxes_.queueAnswer(MsgAnswer::No);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(boxes_.shown().size(), 1);
        QCOMPARE(boxes_.shown().at(0).text, QStringLiteral("Do you really want to delete the Mpeg Tag?"));
        QCOMPARE(boxes_.shown().at(0).title, QStringLiteral("Delete Mpeg-Tag"));
        QCOMPARE(boxes_.shown().at(0).icon, MsgIcon::Question);
        QCOMPARE(boxes_.shown().at(0).buttons, platform::MsgButtons::YesNo);
        QCOMPARE(test::fileContents(p), original);
        QCOMPARE(textOf("Text9"), QStringLiteral("Artist"));

        const QString layer = labelOf(15);
        boxes_.queueAnswer(MsgAnswer::Yes);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        // Yes cuts exactly the 128-byte trailer from the end of the file.
        QCOMPARE(test::fileContents(p), original.left(original.size() - 128));
        for (const char* box : {"Text9", "Text10", "Text11", "Text12"})
            QCOMPARE(textOf(box), QString());
        QCOMPARE(textOf("Text14"), QStringLiteral("0"));
        QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("Humour"));
        QCOMPARE(labelOf(15), layer);
        // Both boxes are the questions; a delete that succeeds shows no message of its own.
        QCOMPARE(boxes_.shown().size(), 2);

        // A save after it writes blanks, year 0 and the genre still chosen.
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        // Parsing the last 128 bytes must succeed, so the save appended a whole new trailer.
        const auto written = Id3v1Tag::parse(test::fileContents(p).right(128));
        QVERIFY(written);
        QCOMPARE(written->artist, QString());
        // The empty artist is again written as a leading space.
        QCOMPARE(test::fileContents(p).right(128).mid(3, 1), QByteArray(" "));
        QCOMPARE(test::fileContents(p).right(128).mid(93, 4), QByteArray(4, '\0'));
        QCOMPARE(written->genre, 100);
    }

    // Once removed, no part of the old tag comes back with a save: not its ID3v1.1 track, and
    // not a genre number without table entry, which only stays while the tag does.
    void saveAfterRemoveBringsNothingOfTheOldTagBack()
    {
        Id3v1Tag tag;
        tag.title = QStringLiteral("Title");
        tag.comment = QStringLiteral("Comment");
        // Track 7 makes this an ID3v1.1 tag; genre 125 has no list entry, so the list shows
        // Alternative.
        tag.track = 7;
        tag.genre = 125;
        const QString p = copy(QStringLiteral("remove track.mp3"), tag);
        QVERIFY(show(p));
        QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("Alternative"));

        boxes_.queueAnswer(MsgAnswer::Yes);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        const QByteArray trailer = test::fileContents(p).right(128);
        // The comment field holds only the blank space, so the old track byte is gone.
        QCOMPARE(trailer.mid(97, 30), QByteArray(" ").leftJustified(30, '\0'));
        // The genre written is 20, the one shown, not the old 125.
        QCOMPARE(static_cast<uchar>(trailer.at(127)), uchar(20));
        QCOMPARE(Id3v1Tag::parse(trailer)->track, 0);
        QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("Alternative"));
    }

    // The text boxes hold Windows-1252: tag bytes 0x80..0x9F show as their characters. Text
    // comes in however it arrives; a character that no tag byte holds is named by the box's
    // tip and accessible description at once and refuses the save, naming the field, with the
    // file and the box's text left as they are.
    void textBoxesTakeWindows1252()
    {
        // Starts from an empty rendered tag and overwrites the title field at offset 3 with raw
        // bytes, several in the 0x80..0x9F range.
        QByteArray trailer = Id3v1Tag().render();
        const QByteArray title("\x80 \x93hi\x94\x85");
        trailer.replace(3, title.size(), title);
        const QString p = copy(QStringLiteral("cp1252.mp3"));
        // The fixture is copied without tag and the hand-made trailer appended, since Id3v1Tag
        // would not carry these raw bytes.
        QVERIFY(test::writeFile(p, test::fileContents(p) + trailer));
        QVERIFY(show(p));
        // The expected characters are the Windows-1252 ones for these bytes.
        QCOMPARE(textOf("Text10"), QStringLiteral("\u20AC \u201Chi\u201D\u2026"));
        const QByteArray before = test::fileContents(p);

        auto* artist = control<QLineEdit>("Text9");
        // The tip while the text is representable; the accessible description holds the same text.
        const QString plainTip = artist->toolTip();
        QVERIFY(plainTip.contains(QStringLiteral("Windows-1252")));
        QCOMPARE(artist->accessibleDescription(), plainTip);
        artist->setFocus();
        for (const QString& typed :
             {QStringLiteral("\u20AC"), QStringLiteral("\u0142"), QStringLiteral("\u2014")}) {
            // Key events with text and no key code; the box takes all three, even the one with no
            // Windows-1252 byte.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(artist, &press);
        }
        QCOMPARE(artist->text(), QStringLiteral("\u20AC\u0142\u2014"));
        // Only the middle character lacks a byte, and the tip names it with its code point.
        const QString problem =
            QStringLiteral("the character \u201C\u0142\u201D (U+0142) has no Windows-1252 byte");
        QVERIFY2(artist->toolTip().contains(problem), qPrintable(artist->toolTip()));
        QCOMPARE(artist->accessibleDescription(), artist->toolTip());
        // The tip shows on its own as the text changes, with no help event sent.
        QTRY_VERIFY(QToolTip::isVisible());
        QToolTip::hideText();

        // The save is refused with a critical box naming the field and the character; the file and
        // the typed text stay.
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QCOMPARE(boxes_.shown().size(), 1);
        QCOMPARE(boxes_.shown().at(0).icon, MsgIcon::Critical);
        QCOMPARE(boxes_.shown().at(0).text,
                 QStringLiteral("The Mpeg Tag could not be saved.\n\nArtist: ") + problem + QLatin1Char('.'));
        QCOMPARE(test::fileContents(p), before);
        QCOMPARE(artist->text(), QStringLiteral("\u20AC\u0142\u2014"));

        // Set as a program or assistive technology sets it, past any key: the same rule.
        control<QLineEdit>("Text12")->setText(QStringLiteral("\U0001F600"));
        QVERIFY(control<QLineEdit>("Text12")->toolTip().contains(QStringLiteral("U+1F600")));
        // With the artist representable again its tip returns to the plain one, but the comment
        // still blocks the save.
        artist->setText(QStringLiteral("\u20AC\u2014 \u201Cok\u201D"));
        QCOMPARE(artist->toolTip(), plainTip);
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QVERIFY(boxes_.shown().last().text.endsWith(QStringLiteral(
            "Comment: the character \u201C\U0001F600\u201D (U+1F600) has no Windows-1252 byte.")));
        QCOMPARE(test::fileContents(p), before);

        // With the comment cleared nothing blocks the save.
        control<QLineEdit>("Text12")->clear();
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QCOMPARE(boxes_.shown().last().text, kSaved);
        const QByteArray saved = test::fileContents(p).right(128);
        // The artist field holds the Windows-1252 bytes of the text, padded with NUL bytes to 30.
        QCOMPARE(saved.mid(33, 30), QByteArray("\x80\x97 \x93ok\x94").leftJustified(30, '\0'));
        // The title bytes are saved exactly as they were read.
        QCOMPARE(saved.mid(3, 30), trailer.mid(3, 30));
        QCOMPARE(textOf("Text9"), QStringLiteral("\u20AC\u2014 \u201Cok\u201D"));
    }

    // The comment box says that a track number takes its last two places, until the tag with
    // the track is removed.
    void commentBoxTellsOfTheTrack()
    {
        Id3v1Tag tag;
        tag.comment = QStringLiteral("Comment");
        tag.track = 7;
        QVERIFY(show(copy(QStringLiteral("track.mp3"), tag)));
        auto* comment = control<QLineEdit>("Text12");
        // With a track the comment keeps 28 characters, while the other boxes keep 30.
        QVERIFY2(comment->toolTip().startsWith(QStringLiteral(
                     "The tag keeps the first 28 characters; the last two places hold the track number 7.")),
                 qPrintable(comment->toolTip()));
        QVERIFY(control<QLineEdit>("Text9")->toolTip().startsWith(
            QStringLiteral("The tag keeps the first 30 characters.")));
        boxes_.queueAnswer(MsgAnswer::Yes);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        // Once the tag is removed the comment box offers 30 characters again.
        QVERIFY(comment->toolTip().startsWith(QStringLiteral("The tag keeps the first 30 characters.")));
    }

    // A screen reader names each box and the genre list as their labels do, whatever they hold.
    void controlsCarryTheirLabelsNames()
    {
        Id3v1Tag tag;
        tag.genre = 100;
        QVERIFY(show(copy(QStringLiteral("names.mp3"), tag)));
        // Object names paired with the accessible name each must report, taken from its label.
        const QList<QPair<const char*, QString>> names = {
            {"Text8", "File"},     {"Text9", "Artist"}, {"Text10", "Title"}, {"Text11", "Album"},
            {"Text12", "Comment"}, {"Combo1", "Genre"}, {"Text14", "Year"}};
        for (const auto& [object, name] : names) {
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(control<QWidget>(object));
            QVERIFY(box);
            QCOMPARE(box->text(QAccessible::Name), name);
        }
        QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("Humour"));
        // Labels 9 to 14 each have a buddy; label 13's is the genre list.
        for (int label = 9; label <= 14; ++label)
            QVERIFY(control<QLabel>(qPrintable(QStringLiteral("Label%1").arg(label)))->buddy());
        QCOMPARE(control<QLabel>("Label13")->buddy(), control<QWidget>("Combo1"));
    }

    // Writing and removing act only on the file read: replaced since, it is refused with the
    // reason and left alone, and the boxes keep what was typed.
    void replacedFileIsLeftAlone()
    {
        Id3v1Tag tag;
        tag.title = QStringLiteral("Title");
        const QString p = copy(QStringLiteral("replaced.mp3"), tag);
        QVERIFY(show(p));
        control<QLineEdit>("Text10")->setText(QStringLiteral("Edited"));
        // A WAV file takes the MP3's place under the same path after the window has read it.
        const QString wav = dir_.filePath(QStringLiteral("replacement.wav"));
        QVERIFY(test::writeSineWav(wav, 44100, 2, 0.2));
        const QByteArray replacement = test::fileContents(wav);
        QVERIFY(QFile::remove(p));
        QVERIFY(QFile::rename(wav, p));

        // Save, then delete answered Yes; both are refused, giving three boxes: the save error,
        // the question and the delete error.
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        boxes_.queueAnswer(MsgAnswer::Yes);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        // The replacing file is unchanged byte for byte.
        QCOMPARE(test::fileContents(p), replacement);
        QCOMPARE(boxes_.shown().size(), 3);
        const QString replaced =
            QStringLiteral("The file has been replaced since it was read; open it again to edit its tag.");
        QCOMPARE(boxes_.shown().at(0).text,
                 QStringLiteral("The Mpeg Tag could not be saved.\n\n") + replaced);
        QCOMPARE(boxes_.shown().at(0).icon, MsgIcon::Critical);
        QCOMPARE(boxes_.shown().at(2).text,
                 QStringLiteral("The Mpeg Tag could not be deleted.\n\n") + replaced);
        // The typed title remains in its box.
        QCOMPARE(textOf("Text10"), QStringLiteral("Edited"));
    }

    void genreWithoutEntryIsKeptUnlessPicked()
    {
        Id3v1Tag tag;
        tag.title = QStringLiteral("Genre test");
        // Genre 255 has no entry; the list shows Alternative, yet a save without picking keeps
        // 255.
        tag.genre = 255;
        const QString p = copy(QStringLiteral("genre.mp3"), tag);
        QVERIFY(show(p));
        auto* combo = control<QComboBox>("Combo1");
        QCOMPARE(combo->currentText(), QStringLiteral("Alternative"));
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QCOMPARE(Id3v1Tag::parse(test::fileContents(p).right(128))->genre, 255);

        // Picking a genre, even "Alternative", stores its number.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Alternative")));
        emit combo->activated(combo->currentIndex());
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        // Picking Alternative stores 20, not the kept 255.
        QCOMPARE(Id3v1Tag::parse(test::fileContents(p).right(128))->genre, 20);

        combo->setCurrentIndex(combo->findText(QStringLiteral("Phychedelic")));
        emit combo->activated(combo->currentIndex());
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        // Phychedelic is stored as 67 and stays shown after the save.
        QCOMPARE(Id3v1Tag::parse(test::fileContents(p).right(128))->genre, 67);
        QCOMPARE(combo->currentText(), QStringLiteral("Phychedelic"));
    }

    void failedSaveAndRemoveSaySoAndKeepTheBoxes()
    {
        Id3v1Tag tag;
        tag.title = QStringLiteral("Title");
        const QString p = copy(QStringLiteral("read-only.mp3"), tag);
        QVERIFY(show(p));
        control<QLineEdit>("Text10")->setText(QStringLiteral("Edited"));
        const QByteArray before = test::fileContents(p);
        // Where read-only does not stop this user from writing, the setting is undone and the test
        // skipped.
        if (!test::makeReadOnly(p)) {
            test::undoReadOnly(p);
            QSKIP("This user can write to read-only files and chattr is not available; "
                  "the read-only case is not checked.");
        }
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        boxes_.queueAnswer(MsgAnswer::Yes);
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        const QByteArray after = test::fileContents(p);
        // Read-only is undone at once after reading, so the temporary folder can be removed even
        // if a check below fails.
        test::undoReadOnly(p);

        QCOMPARE(after, before);
        // Three boxes: the save error, the question and the delete error.
        QCOMPARE(boxes_.shown().size(), 3);
        QCOMPARE(boxes_.shown().at(0).icon, MsgIcon::Critical);
        QVERIFY(boxes_.shown().at(0).text.startsWith(QStringLiteral("The Mpeg Tag could not be saved.")));
        // Longer than the heading alone, so a reason follows it.
        QVERIFY(boxes_.shown().at(0).text.size() > 40);
        QCOMPARE(boxes_.shown().at(2).icon, MsgIcon::Critical);
        QVERIFY(boxes_.shown().at(2).text.startsWith(QStringLiteral("The Mpeg Tag could not be deleted.")));
        // The failed delete leaves the boxes as they were: artist still empty, the edited title
        // kept.
        QCOMPARE(textOf("Text9"), QString());
        QCOMPARE(textOf("Text10"), QStringLiteral("Edited"));

        // A file removed while the window is open.
        boxes_.clear();
        // Removed while the window is open: the save reports the system's reason and does not
        // create the file again.
        QVERIFY(QFile::remove(p));
        QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
        QCOMPARE(boxes_.shown().size(), 1);
        QVERIFY(boxes_.shown().at(0).text.contains(QStringLiteral("No such file")));
        QVERIFY(!QFile::exists(p));
        QCOMPARE(textOf("Text9"), QString());
    }
};

QTEST_MAIN(TestTagEditorWindow)
#include "test_tag_editor_window.moc"
