/*
 * Builds the tag editor in twips geometry, reads the file's tag through the model and mirrors the
 * fields both ways: each control's change signal pushes its value into model_, while showFile and
 * showTagFields write the model back into the controls. Each text box's tooltip and accessible
 * description are recomputed on every change from the field's length rule, any ID3v2 value kept
 * and any character problem. Save and remove drop topmost while their message boxes are up and
 * restore it afterwards. The constructor runs buildControls, then load, then centres the window.
 */
#include "windows/tags/TagEditorWindow.h"

#include "core/FileNameBytes.h"
#include "core/ProgramIdentity.h"
#include "platform/MessageBoxes.h"
#include "tags/Id3v1Tag.h"
#include "tags/TagFieldRules.h"
#include "tags/TagTexts.h"
#include "widgets/ClassicLook.h"
#include "windows/tags/GenreList.h"
#include "windows/tags/YearEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>

namespace tf::windows {

namespace {

namespace texts {

const QString kWindowCaption = QStringLiteral(TUNEFOLD_PRODUCT_NAME " - Mpeg Tag Editor v" TUNEFOLD_VERSION);
const QString kEditorBoxTitle = QStringLiteral(TUNEFOLD_PRODUCT_NAME " - Mpeg Tag Editor");
const QString kDeleteBoxTitle = QStringLiteral("Delete Mpeg-Tag");

const QString kSaved = QStringLiteral("The Mpeg Tag has been successful saved.");
const QString kConfirmDelete = QStringLiteral("Do you really want to delete the Mpeg Tag?");
const QString kSaveFailed = QStringLiteral("The Mpeg Tag could not be saved.");
const QString kRemoveFailed = QStringLiteral("The Mpeg Tag could not be deleted.");

// Design captions of the controls.
const QString kRemoveButton = QStringLiteral("Remove Tag");
const QString kSaveButton = QStringLiteral("Save Tag");
const QString kFrameCaption = QStringLiteral("Mpeg Info:");
const QString kArtist = QStringLiteral("Artist:");
const QString kTitle = QStringLiteral("Title:");
const QString kAlbum = QStringLiteral("Album:");
const QString kComment = QStringLiteral("Comment:");
const QString kGenre = QStringLiteral("Genre:");
const QString kYear = QStringLiteral("Year:");

// The path box, as the screen reader names it.
const QString kPathName = QStringLiteral("File");

// What a text box's tip and accessible description say of the tag's text field.
const QString kFieldKeeps = QStringLiteral("The tag keeps the first %1 characters.");
const QString kId3v2Kept = QStringLiteral(
    "The ID3v2 tag holds more of this field than the box shows: \"%1\". A save leaves it there as "
    "it is and changes the ID3v1 tag only.");
const QString kCommentKeeps =
    QStringLiteral("The tag keeps the first %1 characters; the last two places hold the track number %2.");
const QString kFieldCharacters =
    QStringLiteral("It holds Windows-1252 characters only: Latin letters with their accents, digits, "
                   "punctuation, the euro sign, typographic quotes and dashes.");
const QString kCannotBeSaved = QStringLiteral("This text cannot be saved: %1.");

} // namespace texts

void place(QWidget* w, int left, int top, int width, int height)
{
    // Converts the design's twips to pixels through widgets::twips::rect.
    w->setGeometry(widgets::twips::rect(left, top, width, height));
}

// A tip that shows 'text' as it stands: text that Qt would take for markup (a file named
// "<b>.mp3") is escaped, and its line breaks and spaces are kept.
QString wholeTextTip(const QString& text)
{
    // Plain text is returned unchanged; only text Qt would read as markup is escaped and wrapped
    // in a paragraph that keeps white space.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// The object names of the window and its controls, by role. The accessibility tree and the
// tests know the controls by them, so they stay as the program has always named them; each is
// written here and nowhere else.
namespace controlName {
constexpr char kWindow[] = "Info";
constexpr char kPathBox[] = "Text8";
constexpr char kRemoveButton[] = "Command1";
constexpr char kSaveButton[] = "Command2";
constexpr char kHeaderFrame[] = "Frame1";
// Index i names headerLabels_[i], in the order buildControls creates them.
constexpr const char* kHeaderLabels[] = {"Label15", "Label16", "Label17", "Label18", "Label19", "Label20"};
constexpr char kArtistLabel[] = "Label9";
constexpr char kTitleLabel[] = "Label10";
constexpr char kAlbumLabel[] = "Label11";
constexpr char kCommentLabel[] = "Label12";
constexpr char kGenreLabel[] = "Label13";
constexpr char kYearLabel[] = "Label14";
constexpr char kArtistBox[] = "Text9";
constexpr char kTitleBox[] = "Text10";
constexpr char kAlbumBox[] = "Text11";
constexpr char kCommentBox[] = "Text12";
constexpr char kGenreList[] = "Combo1";
constexpr char kYearBox[] = "Text14";
} // namespace controlName

} // namespace

TagEditorWindow::TagEditorWindow(QWidget* mainWindow, const QString& path, platform::MessageBoxes& boxes)
    : ChildWindow(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      boxes_(boxes)
{
    setObjectName(QLatin1String(controlName::kWindow));
    setWindowTitle(texts::kWindowCaption);
    // The design's outer size, used as the inner size: the controls reach down to 2910 twips.
    setFixedSize(widgets::twips::size(6855, 2985));
    closeOnEscape(); // as the title bar's close button: nothing is written
    // Controls must exist before load, which writes into the path box, the genre list and the
    // field boxes.
    buildControls();
    load(path);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TagEditorWindow::buildControls()
{
    const QFont font = widgets::arial(9.75);

    pathEdit_ = new QLineEdit(this);
    pathEdit_->setObjectName(QLatin1String(controlName::kPathBox));
    pathEdit_->setAccessibleName(texts::kPathName);
    pathEdit_->setEnabled(false);
    pathEdit_->setFont(font);
    place(pathEdit_, 90, 120, 4215, 300);

    removeButton_ = new QPushButton(texts::kRemoveButton, this);
    removeButton_->setObjectName(QLatin1String(controlName::kRemoveButton));
    place(removeButton_, 4380, 120, 1185, 315);
    saveButton_ = new QPushButton(texts::kSaveButton, this);
    saveButton_->setObjectName(QLatin1String(controlName::kSaveButton));
    place(saveButton_, 5610, 120, 1185, 315);

    tagFrame_ = new QGroupBox(texts::kFrameCaption, this);
    tagFrame_->setObjectName(QLatin1String(controlName::kHeaderFrame));
    tagFrame_->setFont(font);
    place(tagFrame_, 90, 570, 2265, 2325);
    const QStringList captions = tags::HeaderFormat::designCaptions();
    // The loop reads the first six captions, so designCaptions must give at least six; labels sit
    // 330 twips apart from 330 twips inside the frame.
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(captions.at(i), tagFrame_);
        label->setObjectName(QLatin1String(controlName::kHeaderLabels[i]));
        label->setFont(font);
        place(label, 120, 330 + 330 * i, 2085, 285);
        headerLabels_[i] = label;
    }

    const auto addLabel = [&](const QString& caption, const char* name, int top, int width) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        label->setFont(font);
        place(label, 2580, top, width, 285);
        return label;
    };
    // Each box is linked to its label and named as the label calls it, for the screen reader.
    const auto addBox = [&](QLabel* label, QLineEdit* box, const char* name, const QString& accessibleName,
                            int top, int width) {
        label->setBuddy(box);
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(accessibleName);
        box->setFont(font);
        place(box, 3750, top, width, 300);
        return box;
    };
    const auto addTextBox = [&](QLabel* label, const char* name, const QString& accessibleName, int top) {
        auto* box = addBox(label, new QLineEdit(this), name, accessibleName, top, 3015);
        // Each change redescribes only the box that changed.
        connect(box, &QLineEdit::textChanged, this, [this, box] { describeTextBox(box); });
        return box;
    };
    artistEdit_ = addTextBox(addLabel(texts::kArtist, controlName::kArtistLabel, 690, 765),
                             controlName::kArtistBox, tags::texts::kArtistField, 660);
    titleEdit_ = addTextBox(addLabel(texts::kTitle, controlName::kTitleLabel, 1080, 435),
                            controlName::kTitleBox, tags::texts::kTitleField, 1050);
    albumEdit_ = addTextBox(addLabel(texts::kAlbum, controlName::kAlbumLabel, 1470, 615),
                            controlName::kAlbumBox, tags::texts::kAlbumField, 1440);
    commentEdit_ = addTextBox(addLabel(texts::kComment, controlName::kCommentLabel, 1860, 1065),
                              controlName::kCommentBox, tags::texts::kCommentField, 1830);
    QLabel* genreLabel = addLabel(texts::kGenre, controlName::kGenreLabel, 2250, 765);
    // The genre list is no QLineEdit, so it gets addBox's steps by hand, with a height of 360
    // twips.
    genreBox_ = new GenreList(this);
    genreLabel->setBuddy(genreBox_);
    genreBox_->setObjectName(QLatin1String(controlName::kGenreList));
    genreBox_->setAccessibleName(tags::texts::kGenreField);
    genreBox_->setFont(font);
    place(genreBox_, 3750, 2190, 3015, 360);
    yearEdit_ = new YearEdit(this);
    addBox(addLabel(texts::kYear, controlName::kYearLabel, 2640, 435), yearEdit_, controlName::kYearBox,
           tags::texts::kYearField, 2610, 1095);

    // The tab chain leaves out the path box, which is disabled and so takes no focus.
    setTabOrder(removeButton_, saveButton_);
    setTabOrder(saveButton_, artistEdit_);
    setTabOrder(artistEdit_, titleEdit_);
    setTabOrder(titleEdit_, albumEdit_);
    setTabOrder(albumEdit_, commentEdit_);
    setTabOrder(commentEdit_, yearEdit_);
    setTabOrder(yearEdit_, genreBox_);
    removeButton_->setFocus();

    // textChanged also fires for setText, so values written by showTagFields or removeTag reach
    // the model too.
    connect(artistEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { model_.setArtist(t); });
    connect(titleEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { model_.setTitle(t); });
    connect(albumEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { model_.setAlbum(t); });
    connect(commentEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { model_.setComment(t); });
    connect(yearEdit_, &QLineEdit::textChanged, this, &TagEditorWindow::yearChanged);
    // activated fires only for a pick by the user, not for setCurrentIndex in load or
    // showTagFields.
    connect(genreBox_, &QComboBox::activated, this, [this] { model_.pickGenre(); });
    connect(removeButton_, &QPushButton::clicked, this, &TagEditorWindow::removeTag);
    connect(saveButton_, &QPushButton::clicked, this, &TagEditorWindow::saveTag);
}

void TagEditorWindow::load(const QString& path)
{
    // A name that is not UTF-8 shows its foreign bytes as the project list shows them.
    const QString shownPath = core::fileNames::shown(path);
    // The box shows the display form while the model reads the path as given.
    pathEdit_->setText(shownPath);
    pathEdit_->setCursorPosition(0);                // show the start of a long path
    pathEdit_->setToolTip(wholeTextTip(shownPath)); // and the whole of it in the tip

    genreBox_->addItems(tags::TagEditorModel::genreNames());
    // Index -1 shows no genre until showTagFields chooses one.
    genreBox_->setCurrentIndex(-1);

    model_.read(path);
    showFile();
}

void TagEditorWindow::showFile()
{
    // Without header labels from the model the design captions stay.
    if (const std::optional<QStringList> labels = model_.headerLabels()) {
        for (int i = 0; i < 6; ++i)
            headerLabels_[i]->setText(labels->at(i));
    }
    // When the model does not show tag fields the boxes keep what they hold, empty on first load.
    if (model_.showsTagFields())
        showTagFields();
    describeTextBoxes();
}

void TagEditorWindow::showTagFields()
{
    // setText runs each box's change rule, which hands the same value back to the model.
    const tags::Id3v1Tag& fields = model_.fields();
    artistEdit_->setText(fields.artist);
    titleEdit_->setText(fields.title);
    albumEdit_->setText(fields.album);
    commentEdit_->setText(fields.comment);
    // A year of 0 shows as "0".
    yearEdit_->setText(QString::number(fields.year));
    // findText returns -1 for a genre name not in the list, which leaves no genre shown.
    genreBox_->setCurrentIndex(genreBox_->findText(model_.genreName(), Qt::MatchExactly));
}

void TagEditorWindow::describeTextBoxes()
{
    for (QLineEdit* box : {artistEdit_, titleEdit_, albumEdit_, commentEdit_})
        describeTextBox(box);
}

void TagEditorWindow::describeTextBox(QLineEdit* box)
{
    const int track = model_.fields().track;
    // Only the comment box of a tag with a track number gets the shorter length; with track 7 the
    // text ends "the track number 7." and uses commentLength() in place of kTextLength.
    QString description = box == commentEdit_ && track > 0
                              ? texts::kCommentKeeps.arg(model_.commentLength()).arg(track)
                              : texts::kFieldKeeps.arg(tags::Id3v1Tag::kTextLength);
    description += QLatin1Char(' ') + texts::kFieldCharacters;
    using TextField = tags::TagEditorModel::TextField;
    // Any box other than the first three is taken as the comment box.
    const TextField field = box == artistEdit_  ? TextField::Artist
                            : box == titleEdit_ ? TextField::Title
                            : box == albumEdit_ ? TextField::Album
                                                : TextField::Comment;
    if (const QString kept = model_.id3v2KeptValue(field); !kept.isEmpty())
        description += QLatin1Char('\n') + texts::kId3v2Kept.arg(kept);
    const QString problem = tags::TagFieldRules::characterProblem(box->text());
    if (!problem.isEmpty())
        description = texts::kCannotBeSaved.arg(problem) + QLatin1Char('\n') + description;
    // An unchanged description returns early, so a problem that persists while typing does not
    // reshow its tip on every keystroke.
    if (description == box->accessibleDescription())
        return;
    box->setToolTip(description);
    box->setAccessibleDescription(description);
    // A new problem is shown at once to whoever types or pastes it, not only on hovering.
    if (!problem.isEmpty() && focusWidget() == box)
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), description, box);
}

void TagEditorWindow::yearChanged(const QString& t)
{
    // Empty, or text that is no number (pasted), becomes "0"; setting it runs this rule again.
    const std::optional<qint16> year = tags::TagFieldRules::yearOfText(t);
    if (!year) {
        yearEdit_->setText(QStringLiteral("0"));
        return;
    }
    // Valid text, including the "0" set above on its second pass, reaches the model here.
    model_.setYear(*year);
}

void TagEditorWindow::saveTag()
{
    // Dropping topmost first lets the message boxes appear above this window.
    setNotTopmost();
    // With no genre shown, currentText is empty and the model receives an empty name.
    const core::Result<tags::TagFailure> result = model_.save(genreBox_->currentText());
    if (!result.ok()) {
        reportFailure(texts::kSaveFailed, result);
        setTopmost();
        return;
    }
    // After a successful save the header labels and fields are read back from the model.
    showFile();
    boxes_.show(texts::kSaved, texts::kEditorBoxTitle, platform::MsgIcon::Information);
    setTopmost();
}

void TagEditorWindow::removeTag()
{
    setNotTopmost();
    const platform::MsgAnswer answer = boxes_.show(texts::kConfirmDelete, texts::kDeleteBoxTitle,
                                                   platform::MsgIcon::Question, platform::MsgButtons::YesNo);
    if (answer == platform::MsgAnswer::Yes) {
        const core::Result<tags::TagFailure> result = model_.remove();
        if (result.ok()) {
            artistEdit_->setText(QString());
            titleEdit_->setText(QString());
            albumEdit_->setText(QString());
            commentEdit_->setText(QString());
            // An empty year box is reset to "0" by yearChanged, which sets year 0 in the model.
            yearEdit_->setText(QString());
            describeTextBoxes(); // no track number any more
        } else {
            reportFailure(texts::kRemoveFailed, result);
        }
    }
    setTopmost();
}

void TagEditorWindow::reportFailure(const QString& what, const core::Result<tags::TagFailure>& result)
{
    // The result's reason follows the message after a blank line.
    boxes_.show(what + QStringLiteral("\n\n") + result.reason(), texts::kEditorBoxTitle,
                platform::MsgIcon::Critical);
}

} // namespace tf::windows
