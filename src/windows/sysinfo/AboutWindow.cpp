/*
 * Builds the fixed-size About dialog from absolute pixel geometry: the logo image, navy labels
 * made by makeLabel and two buttons made by makeButton, all parented to the window. The model owns
 * a version colour cycle whose colourChanged signal recolours only the version label; the cycle is
 * started as the constructor's last step. Keys go through pressDialogKey with OK as both default
 * and cancel button. Each button handler drops topmost and re-enables the owner before
 * closeFromProgram.
 */
#include "windows/sysinfo/AboutWindow.h"

#include "core/ProgramIdentity.h"
#include "widgets/ClassicLook.h"
#include "windows/sysinfo/DialogKeys.h"
#include "windows/sysinfo/TunefoldLogo.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace tf::windows {

namespace {

namespace texts {

const QString kAboutTitle = QStringLiteral("About " TUNEFOLD_PRODUCT_NAME);
const QString kVersion = QStringLiteral("Version " TUNEFOLD_VERSION);
const QString kCopyright = QStringLiteral("Copyright \u00a9 Kaltun. All rights reserved.");
const QString kDisclaimer = QStringLiteral(
    "This program is provided as is, without warranty of any kind. You use it at your own risk; "
    "the maker is not liable for any damage or loss of data that arises from its use. Copying or "
    "passing on this program without the maker's permission is prohibited.");
const QString kOk = QStringLiteral("&OK");
const QString kSystemInfoButton = QStringLiteral("&System Info");

} // namespace texts
using widgets::arial;
using widgets::FontWeight;
namespace colours = widgets::colours;

// The font is set before adjustSize, so the label's size is measured with the font it shows; the
// label's top-left corner is 'at'.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    // The palette is copied, changed and set back, so only this label's text colour changes.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colours::kNavy);
    label->setPalette(palette);
    label->move(at);
    label->adjustSize();
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(arial(8.25));
    button->setGeometry(geometry);
    return button;
}
} // namespace

AboutWindow::AboutWindow(QWidget* owner, platform::MessageBoxes& boxes, const platform::MachineLookup& lookup,
                         platform::ProgramLauncher& launcher)
    : ChildWindow(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), model_(boxes, lookup, launcher)
{
    setWindowTitle(texts::kAboutTitle);
    setClosable(false);
    setFixedSize(409, 293);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap::fromImage(tunefoldLogo()));
    image->setGeometry(10, 10, 82, 91);

    makeLabel(this, "lblTitle", core::kProductName, arial(20.25, FontWeight::Bold), {102, 8});
    versionLabel_ = makeLabel(this, "lblVersion", texts::kVersion, arial(11.25, FontWeight::Bold), {104, 42});
    makeLabel(this, "Label5", texts::kCopyright, arial(9), {104, 64});
    // adjustSize inside makeLabel sizes the label for one unwrapped line; the setGeometry below
    // replaces that size with a 299 x 69 box at the same corner, which the word wrap fills.
    QLabel* disclaimer = makeLabel(this, "lblDisclaimer", texts::kDisclaimer, arial(8.25), {10, 218});
    disclaimer->setWordWrap(true);
    disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    disclaimer->setGeometry(10, 218, 299, 69);

    okButton_ = makeButton(this, "cmdOK", texts::kOk, QRect(316, 222, 83, 23));
    okButton_->setDefault(true);
    systemInfoButton_ = makeButton(this, "cmdSysInfo", texts::kSystemInfoButton, QRect(316, 252, 83, 23));
    connect(okButton_, &QPushButton::clicked, this, &AboutWindow::okClicked);
    connect(systemInfoButton_, &QPushButton::clicked, this, &AboutWindow::systemInfoClicked);
    // With the focus on OK, Enter clicks OK until the focus moves to System Info.
    okButton_->setFocus();

    // rect().center() uses the fixed size set above, so centring must follow setFixedSize; without
    // a primary screen the window keeps its initial position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Connecting before start lets the first colour the cycle sends reach the label.
    connect(&model_.colourCycle(), &sysinfo::VersionColourCycle::colourChanged, this,
            &AboutWindow::showVersionColour);
    model_.colourCycle().start();
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // OK is passed as both buttons: Esc always clicks OK, and Enter clicks System Info only while
    // that button has the focus.
    if (!pressDialogKey(event, this, okButton_, okButton_))
        ChildWindow::keyPressEvent(event);
}

// Draws a separator above the disclaimer: a grey band two pixels high at y 208 whose top row is
// overdrawn white, which gives the line its etched look.
void AboutWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(10, 208, 391, 2), colours::kGrey);
    p.fillRect(QRect(10, 208, 391, 1), colours::kWhite);
}

void AboutWindow::okClicked()
{
    // Stopping the cycle first means no further colourChanged reaches the label while the window
    // closes.
    model_.colourCycle().stop();
    setNotTopmost();
    enableOwner();
    closeFromProgram();
}

void AboutWindow::systemInfoClicked()
{
    setNotTopmost();
    enableOwner();
    // The owner is already enabled and this window no longer topmost when the model starts the
    // tool, so any message box it shows on failure is not covered by this window.
    model_.startSystemInfoTool();
    closeFromProgram();
}

// fromRgb on a packed value takes red, green and blue and sets alpha to 255.
void AboutWindow::showVersionColour(quint32 rgb)
{
    QPalette palette = versionLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    versionLabel_->setPalette(palette);
}

} // namespace tf::windows
