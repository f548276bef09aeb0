#include "windows/conversion/EncodingSettingsWindow.h"

#include "conversion/EncodingSettings.h"
#include "widgets/ClassicLook.h"
#include "windows/sysinfo/DialogKeys.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace tf::windows {

using conversion::EncodingSettings;

const QString EncodingSettingsWindow::kCaption = QStringLiteral("Encoding settings");

namespace {
// The name assistive technology reads for the group of the two sample rates.
const QString kSampleRateName = QStringLiteral("Sample rate");
} // namespace

namespace {

// The object names of the window and its controls, by role. The accessibility tree and the
// tests know the controls by them, so they stay as the program has always named them; each is
// written here and nowhere else.
namespace controlName {
constexpr char kWindow[] = "Einst";
constexpr char kBitrateFrame[] = "Frame5";
constexpr const char* kBitrateOptions[] = {"Option1", "Option2", "Option3", "Option4", "Option5",
                                           "Option6", "Option7", "Option8", "Option9", "Option10"};
constexpr char kSampleRateFrame[] = "Frame1";
constexpr char kHalfRateOption[] = "Option15";
constexpr char kFullRateOption[] = "Option16";
constexpr char kOkButton[] = "Command1";
constexpr char kCancelButton[] = "Command2";
} // namespace controlName

namespace twips = widgets::twips;
namespace colours = widgets::colours;

void paintSilverNavy(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colours::kSilver);
    p.setColor(QPalette::WindowText, colours::kNavy);
    p.setColor(QPalette::ButtonText, colours::kNavy);
    w->setPalette(p);
    w->setBackgroundRole(QPalette::Window); // a button would fill with the lighter Button colour
    w->setAutoFillBackground(true);
}

// The keyboard of an option group, as on every desktop: Tab enters the group on its selected
// option (the others take the focus by a click only), and an option that the keyboard moves the
// focus to is selected, so the arrow keys move the selection with the focus and Space never
// selects anything but the option that shows the focus.
class OptionGroupKeys : public QObject
{
public:
    OptionGroupKeys(const QList<QRadioButton*>& options, QObject* parent) : QObject(parent)
    {
        for (QRadioButton* option : options) {
            options_.append(option);
            option->installEventFilter(this);
            connect(option, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    placeTabStop();
            });
        }
        placeTabStop();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the window is destroyed, an option may still get a focus event from within its
        // base class's destructor, when it is no longer a radio button; it is left alone then.
        auto* option = qobject_cast<QRadioButton*>(watched);
        if (!option)
            return false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !option->isChecked())
                option->click();
        } else if (event->type() == QEvent::FocusOut) {
            // Qt hands the tab stop to whichever option had the focus; give it back to the
            // selected one.
            placeTabStop();
        }
        return false;
    }

private:
    void placeTabStop()
    {
        for (const QPointer<QObject>& watched : options_) {
            if (auto* option = qobject_cast<QRadioButton*>(watched.data()))
                option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }

    // Options already destroyed with the window read as null.
    QList<QPointer<QObject>> options_;
};

} // namespace

EncodingSettingsWindow::EncodingSettingsWindow(QWidget* owner, EncodingSettings& settings)
    : widgets::ChildWindow(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), settings_(settings)
{
    setObjectName(QLatin1String(controlName::kWindow));
    setWindowTitle(kCaption);
    setFont(widgets::arial(8));
    setFixedSize(twips::size(2970, 3945));
    paintSilverNavy(this);

    auto* bitrateFrame = new QGroupBox(QStringLiteral("Encoding bitrate:"), this);
    bitrateFrame->setObjectName(QLatin1String(controlName::kBitrateFrame));
    bitrateFrame->setGeometry(twips::rect(210, 150, 2565, 2085));
    paintSilverNavy(bitrateFrame);
    auto* bitrateGroup = new QButtonGroup(this);
    const int tops[2][5] = {{330, 660, 990, 1320, 1650}, {300, 660, 990, 1320, 1650}};
    for (int i = 0; i < 10; ++i) {
        const int column = i / 5;
        const int row = i + 1;
        auto* b = new QRadioButton(EncodingSettings::bitrateCaption(row), bitrateFrame);
        b->setObjectName(QLatin1String(controlName::kBitrateOptions[i]));
        const int width = column == 0 && i != 4 ? 945 : 1035;
        b->setGeometry(twips::rect(column == 0 ? 120 : 1440, tops[column][i % 5], width, 225));
        paintSilverNavy(b);
        bitrateGroup->addButton(b, row);
        bitrates_[static_cast<size_t>(i)] = b;
    }

    auto* sampleRateFrame = new QGroupBox(this);
    sampleRateFrame->setObjectName(QLatin1String(controlName::kSampleRateFrame));
    sampleRateFrame->setAccessibleName(kSampleRateName); // the frame shows no caption
    sampleRateFrame->setGeometry(twips::rect(210, 2220, 2565, 525));
    paintSilverNavy(sampleRateFrame);
    halfRateOption_ = new QRadioButton(EncodingSettings::sampleRateCaption(EncodingSettings::kHalfRateRow),
                                       sampleRateFrame);
    halfRateOption_->setObjectName(QLatin1String(controlName::kHalfRateOption));
    halfRateOption_->setGeometry(twips::rect(120, 210, 1035, 225));
    fullRateOption_ = new QRadioButton(EncodingSettings::sampleRateCaption(EncodingSettings::kFullRateRow),
                                       sampleRateFrame);
    fullRateOption_->setObjectName(QLatin1String(controlName::kFullRateOption));
    fullRateOption_->setGeometry(twips::rect(1440, 210, 1035, 225));
    paintSilverNavy(halfRateOption_);
    paintSilverNavy(fullRateOption_);

    const QFont buttonFont = widgets::arial(10);
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QLatin1String(controlName::kOkButton));
    okButton_->setGeometry(twips::rect(210, 3000, 2565, 345));
    okButton_->setFont(buttonFont);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QLatin1String(controlName::kCancelButton));
    cancelButton_->setGeometry(twips::rect(210, 3390, 2565, 345));
    cancelButton_->setFont(buttonFont);
    // Enter presses the button that has the focus, as Space does; elsewhere it presses OK.
    okButton_->setAutoDefault(true);
    cancelButton_->setAutoDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &EncodingSettingsWindow::ok);
    connect(cancelButton_, &QPushButton::clicked, this, &EncodingSettingsWindow::cancel);
    setCancelButton(cancelButton_); // Escape cancels

    // The design selection, before the stored values are applied.
    bitrates_[static_cast<size_t>(EncodingSettings::kDefaultBitrateRow - 1)]->setChecked(true);
    fullRateOption_->setChecked(true);

    new OptionGroupKeys({bitrates_.begin(), bitrates_.end()}, this);
    new OptionGroupKeys({halfRateOption_, fullRateOption_}, this);
    setClosable(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    load();
}

void EncodingSettingsWindow::showEvent(QShowEvent* event)
{
    widgets::ChildWindow::showEvent(event);
    // The focus is drawn also when the window was opened with the mouse, so that it shows where
    // the arrow keys act. (Qt drops the mark whenever a window is shown.)
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void EncodingSettingsWindow::keyPressEvent(QKeyEvent* event)
{
    if (!pressDialogKey(event, this, okButton_, cancelButton_))
        widgets::ChildWindow::keyPressEvent(event);
}

void EncodingSettingsWindow::load()
{
    const EncodingSettings::Stored bitrate = settings_.readBitrate();
    if (bitrate.kind == EncodingSettings::Stored::Kind::Row)
        bitrates_[static_cast<size_t>(bitrate.row - 1)]->setChecked(true);

    const EncodingSettings::Stored rate = settings_.readSampleRate();
    if (rate.kind == EncodingSettings::Stored::Kind::Row)
        (rate.row == EncodingSettings::kHalfRateRow ? halfRateOption_ : fullRateOption_)->setChecked(true);
}

int EncodingSettingsWindow::selectedBitrateRow() const
{
    for (size_t i = 0; i < bitrates_.size(); ++i)
        if (bitrates_[i]->isChecked())
            return static_cast<int>(i) + 1;
    return 0;
}

int EncodingSettingsWindow::selectedSampleRateRow() const
{
    if (halfRateOption_->isChecked())
        return EncodingSettings::kHalfRateRow;
    if (fullRateOption_->isChecked())
        return EncodingSettings::kFullRateRow;
    return 0;
}

void EncodingSettingsWindow::ok()
{
    if (const int row = selectedBitrateRow())
        settings_.writeBitrate(row);
    if (const int row = selectedSampleRateRow())
        settings_.writeSampleRate(row);
    enableOwner();
    closeFromProgram();
}

void EncodingSettingsWindow::cancel()
{
    enableOwner();
    closeFromProgram();
}

} // namespace tf::windows
