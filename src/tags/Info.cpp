/*
 * Runs a fixed-size tool window that shows an MP3 file's path, six header description labels and
 * the editable tag fields (artist, title, album, comment, genre, year), all kept in step with the
 * Mp3Info1 component. The constructor builds the controls at twip positions, then load fills the
 * sorted genre list and opens the file. Every text box's change signal writes straight into
 * Mp3Info1, so setting a box from code updates the component too. Saving writes the component and
 * reopens the file to show what was stored; removing clears the boxes. genreRead_ and genrePicked_
 * decide whether an unlisted genre number is written back unchanged.
 */
#include "tags/Info.h"

#include "platform/MessageBoxes.h"
#include "tags/GenreTable.h"
#include "tags/TagTexts.h"
#include "tags/Windows1252Validator.h"
#include "tags/YearEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace tf::tags {

namespace {

// Places are in twips; 15 twips make one pixel.
constexpr int px(int twips)
{
    // Integer division truncates: the window's 6855 twips give 457 pixels, and 2985 give 199.
    return twips / 15;
}

void place(QWidget* w, int left, int top, int width, int height)
{
    // All four values are converted, so callers pass the design's twips unchanged.
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QFont arial975()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    return f;
}

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

bool allDigits(const QString& s)
{
    // An empty string counts as not all digits, which is what makes an emptied year box fall back
    // to "0".
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

} // namespace

Info::Info(QWidget* mainWindow, const QString& path, platform::MessageBoxes& boxes)
    : ChildWindow(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      boxes_(boxes)
{
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(text(texts::kWindowCaption));
    // The design's outer size, used as the inner size: the controls reach down to 2910 twips.
    setFixedSize(px(6855), px(2985));
    // Controls must exist before load, which writes into Text8 and Combo1.
    buildControls();
    load(path);
    // Centred on the primary screen's free area; with no primary screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Info::buildControls()
{
    const QFont font = arial975();

    Text8 = new QLineEdit(this);
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->setEnabled(false);
    Text8->setFont(font);
    place(Text8, 90, 120, 4215, 300);

    Command1 = new QPushButton(text(texts::kRemoveButton), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 4380, 120, 1185, 315);
    Command2 = new QPushButton(text(texts::kSaveButton), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    place(Command2, 5610, 120, 1185, 315);

    Frame1 = new QGroupBox(text(texts::kFrameCaption), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(font);
    place(Frame1, 90, 570, 2265, 2325);
    // captions must hold at least six entries for the at(i) calls below.
    const QStringList captions = HeaderFormat::designCaptions();
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(captions.at(i), Frame1);
        label->setObjectName(QStringLiteral("Label%1").arg(15 + i));
        label->setFont(font);
        // Coordinates are inside Frame1, so the labels' tops run from 330 to 1980 twips within the
        // group box.
        place(label, 120, 330 + 330 * i, 2085, 285);
        headerLabels_[i] = label;
    }

    // Labels share the left edge 2580 and boxes the left edge 3750, so each label sits beside its
    // box at nearly the same top.
    const auto addLabel = [&](const char* caption, int number, int top, int width) {
        auto* label = new QLabel(text(caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(number));
        label->setFont(font);
        place(label, 2580, top, width, 285);
    };
    const auto addBox = [&](QLineEdit* box, const char* name, int top, int width) {
        box->setObjectName(QLatin1String(name));
        box->setFont(font);
        place(box, 3750, top, width, 300);
        return box;
    };
    // The text boxes take only what a tag byte can hold; anything else is refused with the
    // system beep, as the year box refuses what is not a digit.
    auto* tagText = new Windows1252Validator(this);
    // The one validator is shared by all four text boxes; the year box keeps its own YearEdit
    // rules instead.
    const auto addTextBox = [&](const char* name, int top) {
        auto* box = addBox(new QLineEdit(this), name, top, 3015);
        box->setValidator(tagText);
        connect(box, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
        return box;
    };
    addLabel(texts::kArtist, 9, 690, 765);
    Text9 = addTextBox("Text9", 660);
    addLabel(texts::kTitle, 10, 1080, 435);
    Text10 = addTextBox("Text10", 1050);
    addLabel(texts::kAlbum, 11, 1470, 615);
    Text11 = addTextBox("Text11", 1440);
    addLabel(texts::kComment, 12, 1860, 1065);
    Text12 = addTextBox("Text12", 1830);
    addLabel(texts::kGenre, 13, 2250, 765);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setFont(font);
    place(Combo1, 3750, 2190, 3015, 360);
    addLabel(texts::kYear, 14, 2640, 435);
    Text14 = new YearEdit(this);
    addBox(Text14, "Text14", 2610, 1095);

    // Focus runs from the buttons through the text boxes and year, with the genre combo last
    // although it sits above the year box.
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text9);
    setTabOrder(Text9, Text10);
    setTabOrder(Text10, Text11);
    setTabOrder(Text11, Text12);
    setTabOrder(Text12, Text14);
    setTabOrder(Text14, Combo1);
    Command1->setFocus();

    // textChanged also fires for setText from code, so showTagFields, a failed save and removeTag
    // all update the component as well.
    connect(Text9, &QLineEdit::textChanged, this, [this](const QString& t) { Mp3Info1.setArtist(t); });
    connect(Text10, &QLineEdit::textChanged, this, [this](const QString& t) { Mp3Info1.setTitle(t); });
    connect(Text11, &QLineEdit::textChanged, this, [this](const QString& t) { Mp3Info1.setAlbum(t); });
    connect(Text12, &QLineEdit::textChanged, this, [this](const QString& t) { Mp3Info1.setComment(t); });
    connect(Text14, &QLineEdit::textChanged, this, &Info::yearChanged);
    // activated fires only for a user's pick, not for setCurrentIndex, so genrePicked_ marks a
    // genre chosen by hand.
    connect(Combo1, &QComboBox::activated, this, [this] { genrePicked_ = true; });
    connect(Command1, &QPushButton::clicked, this, &Info::removeTag);
    connect(Command2, &QPushButton::clicked, this, &Info::saveTag);
}

void Info::load(const QString& path)
{
    Text8->setText(path);
    Text8->setCursorPosition(0); // show the start of a long path

    // A sorted list: the names in alphabetical order, letter case not counting.
    QStringList names = GenreTable::FillGenreList();
    // The table order is replaced by a case-insensitive sort of the names.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    Combo1->addItems(names);
    // No genre is shown until a tag supplies one.
    Combo1->setCurrentIndex(-1);

    Mp3Info1.reset();
    // Header labels are filled only when the file opens; tag fields only when a tag was found, so
    // a file without one leaves the boxes empty.
    if (Mp3Info1.open(Text8->text()) == Mp3Info::kOpenOk)
        showHeaderInfo(HeaderFormat::Variant::Load);
    if (Mp3Info1.hasTag())
        showTagFields();
}

void Info::showHeaderInfo(HeaderFormat::Variant variant)
{
    const QStringList labels = HeaderFormat::headerLabels(Mp3Info1, variant);
    for (int i = 0; i < 6; ++i)
        headerLabels_[i]->setText(labels.at(i));
}

void Info::showTagFields()
{
    // setText runs each box's change rule, which hands the same value back to the component.
    Text9->setText(Mp3Info1.artist());
    Text10->setText(Mp3Info1.title());
    Text11->setText(Mp3Info1.album());
    Text12->setText(Mp3Info1.comment());
    Text14->setText(QString::number(Mp3Info1.year()));
    genreRead_ = Mp3Info1.genre();
    // A fresh read clears any earlier pick, so the read genre counts again.
    genrePicked_ = false;
    // findText gives -1 for a number with no name, which leaves the combo blank while genreRead_
    // still holds that number for saveTag.
    Combo1->setCurrentIndex(Combo1->findText(GenreTable::GetGenreName(*genreRead_), Qt::MatchExactly));
}

void Info::yearChanged(const QString& t)
{
    // Empty, or text that is no number (pasted), becomes "0"; setting it runs this rule again.
    if (!allDigits(t)) {
        // Re-enters this method with "0", which passes the check and sets year 0; pasting "19a9"
        // thus ends as year 0.
        Text14->setText(QStringLiteral("0"));
        return;
    }
    Mp3Info1.setYear(static_cast<qint16>(t.toInt()));
}

void Info::saveTag()
{
    setNotTopmost();

    // Empty boxes become " " before writing, so the component is handed " " for those fields;
    // before keeps the typed texts for a failed write.
    QLineEdit* const textBoxes[] = {Text9, Text10, Text11, Text12};
    QStringList before;
    for (QLineEdit* box : textBoxes) {
        before.append(box->text());
        if (box->text().isEmpty())
            box->setText(QStringLiteral(" "));
    }
    // An unlisted genre number that was read and not overridden is written back as it is;
    // otherwise the combo's name is mapped to a number.
    if (!genrePicked_ && genreRead_ && !GenreTable::hasEntry(*genreRead_))
        Mp3Info1.setGenre(*genreRead_);
    else
        Mp3Info1.setGenre(GenreTable::GetGenreNumber(Combo1->currentText()));

    const Result<TagFailure> result = Mp3Info1.write();
    if (!result.ok()) {
        for (int i = 0; i < 4; ++i)
            textBoxes[i]->setText(before.at(i));
        reportFailure(texts::kSaveFailed, result);
        setTopmost();
        return;
    }

    // Reopening shows what was stored, with the header labels in their after-save form.
    Mp3Info1.reset();
    if (Mp3Info1.open(Text8->text()) == Mp3Info::kOpenOk)
        showHeaderInfo(HeaderFormat::Variant::AfterSave);
    if (Mp3Info1.hasTag())
        showTagFields();
    boxes_.show(text(texts::kSaved), text(texts::kEditorBoxTitle), platform::MsgIcon::Information);
    // Each path through saveTag and removeTag restores the topmost state dropped at its start.
    setTopmost();
}

void Info::removeTag()
{
    setNotTopmost();
    const platform::MsgAnswer answer = boxes_.show(text(texts::kConfirmDelete), text(texts::kDeleteBoxTitle),
                                                   platform::MsgIcon::Question, platform::MsgButtons::YesNo);
    if (answer == platform::MsgAnswer::Yes) {
        const Result<TagFailure> result = Mp3Info1.remove();
        if (result.ok()) {
            // Nothing of the removed tag comes back with a later save: the genre goes out as
            // it is chosen then, and the component no longer holds a track.
            genreRead_.reset();
            Text9->setText(QString());
            Text10->setText(QString());
            Text11->setText(QString());
            Text12->setText(QString());
            // The emptied year box runs yearChanged, which turns it into "0" and the component's
            // year into 0.
            Text14->setText(QString());
        } else {
            reportFailure(texts::kRemoveFailed, result);
        }
    }
    setTopmost();
}

void Info::reportFailure(const char* what, const Result<TagFailure>& result)
{
    // The failure's reason follows the caller's text after a blank line.
    boxes_.show(text(what) + QStringLiteral("\n\n") + result.reason(), text(texts::kEditorBoxTitle),
                platform::MsgIcon::Critical);
}

} // namespace tf::tags
