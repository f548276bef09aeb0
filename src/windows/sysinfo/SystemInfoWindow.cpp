/*
 * Builds a borderless tool window with eight caption and value rows laid out from a table, an OK
 * button and a painted frame. Activation drives the content: on WindowActivate the window makes
 * sure it is topmost and fills every row from the model. A member timer started in the constructor
 * refreshes the three memory rows. On deactivation a check runs on the next event-loop turn and
 * closes the window when another window of this program has become active; activated_ keeps a
 * deactivation before the first activation from closing it.
 */
#include "windows/sysinfo/SystemInfoWindow.h"

#include "core/ProgramIdentity.h"
#include "widgets/ClassicLook.h"
#include "windows/sysinfo/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace tf::windows {

namespace {

namespace texts {

const QString kSystemInfoTitle = QStringLiteral(TUNEFOLD_PRODUCT_NAME " - System Info");
const QString kSystemCaption = QStringLiteral("System:");
const QString kComputerCaption = QStringLiteral("Computername:");
const QString kUserCaption = QStringLiteral("Username:");
const QString kCpuCaption = QStringLiteral("CPU:");
const QString kCpuCountCaption = QStringLiteral("Numbers of CPU\u00b4s:");
const QString kWholeRamCaption = QStringLiteral("Whole RAM:");
const QString kUsedRamCaption = QStringLiteral("Used RAM:");
const QString kFreeRamCaption = QStringLiteral("Free RAM:");
const QString kOk = QStringLiteral("&OK");

} // namespace texts
using widgets::colours::kBlue;
using widgets::colours::kNavy;
// The light blue window background; it only shows because autoFillBackground is set in the
// constructor.
const QColor kBackground(192, 192, 255);

QFont rowFont()
{
    return widgets::arial(9.75, widgets::FontWeight::Bold);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QColor& colour,
                  const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(rowFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setGeometry(geometry);
    return label;
}

// Skips setText when the text is the same, so a timer tick that finds the memory figures unchanged
// does not make the label lay out and repaint again.
void setIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// A text row: a value wider than its label is cut at a whole character with an ellipsis, so
// that no glyph is cut at the frame; the whole value is in the tooltip.
void showValue(QLabel* label, const QString& value)
{
    // elidedText measures with the label's own font against the contents width; for the System row
    // that is 405 - 68 = 337 pixels, minus any margins.
    label->setText(label->fontMetrics().elidedText(value, Qt::ElideRight, label->contentsRect().width()));
    label->setToolTip(value);
}
} // namespace

// The sources are moved into the model; refreshMs becomes the memory timer's interval.
SystemInfoWindow::SystemInfoWindow(QWidget* owner, sysinfo::SystemFacts::Sources sources, int refreshMs)
    : ChildWindow(owner, Qt::FramelessWindowHint | Qt::Tool), model_(std::move(sources))
{
    setWindowTitle(texts::kSystemInfoTitle);
    setFixedSize(412, 225);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);

    // Rows: caption at x 12 in navy, value to its right in blue, up to x 405.
    struct Row
    {
        // A reference is enough: it points at a namespace-scope text that outlives the table.
        const QString& caption;
        const char* captionName;
        int captionWidth;
        const char* valueName;
        int valueLeft;
        // Where the loop stores the value label it creates, so the table fills the member
        // pointers.
        QLabel** value;
    };
    // Per row, the caption width and the value's left edge in pixels; each value is 405 -
    // valueLeft wide, so every value ends at x 405 (CPU: left 48, width 357).
    const Row rows[] = {
        {texts::kSystemCaption, "Label1", 50, "Label8", 68, &systemLabel_},
        {texts::kComputerCaption, "Label2", 102, "Label9", 122, &computerNameLabel_},
        {texts::kUserCaption, "Label3", 68, "Label10", 86, &userNameLabel_},
        {texts::kCpuCaption, "Label4", 31, "Label11", 48, &cpuLabel_},
        {texts::kCpuCountCaption, "Label5", 117, "Label12", 136, &cpuCountLabel_},
        {texts::kWholeRamCaption, "Label6", 78, "Label13", 98, &totalMemoryLabel_},
        {texts::kUsedRamCaption, "Label16", 68, "Label15", 88, &usedMemoryLabel_},
        {texts::kFreeRamCaption, "Label7", 66, "Label14", 84, &freeMemoryLabel_},
    };
    // Rows are 20 pixels apart from y 10, so the eighth row starts at y 150, above the separator
    // at 176 and the button at 188.
    int top = 10;
    for (const Row& row : rows) {
        makeLabel(this, QLatin1String(row.captionName), row.caption, kNavy,
                  QRect(12, top, row.captionWidth, 16));
        *row.value = makeLabel(this, QLatin1String(row.valueName), {}, kBlue,
                               QRect(row.valueLeft, top, 405 - row.valueLeft, 17));
        top += 20;
    }

    okButton_ = new QPushButton(texts::kOk, this);
    okButton_->setObjectName(QStringLiteral("cmdOK"));
    okButton_->setFont(rowFont());
    okButton_->setGeometry(154, 188, 103, 25);
    okButton_->setDefault(true);
    okButton_->setFocus();
    connect(okButton_, &QPushButton::clicked, this, &SystemInfoWindow::okClicked);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The timer runs for the window's whole life, whether or not the window is active.
    refreshTimer_.setInterval(refreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &SystemInfoWindow::refreshMemory);
    refreshTimer_.start();
}

// Activation and deactivation are handled first, and the event is always passed on so the base
// class still sees it.
bool SystemInfoWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    else if (event->type() == QEvent::WindowDeactivate)
        deactivate();
    return ChildWindow::event(event);
}

void SystemInfoWindow::keyPressEvent(QKeyEvent* event)
{
    if (!pressDialogKey(event, this, okButton_, okButton_))
        ChildWindow::keyPressEvent(event);
}

// Lines are centred on their coordinates with round caps, so parts of the thick blue top and left
// lines fall outside the window; the right and bottom lines are navy, and the line at y 176
// separates the rows from the button.
void SystemInfoWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    auto line = [&p](const QColor& colour, int width, QPoint from, QPoint to) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    };
    line(kBlue, 5, {412, 0}, {2, 0});      // top
    line(kBlue, 5, {0, 0}, {0, 222});      // left
    line(kNavy, 3, {410, 2}, {410, 224});  // right
    line(kNavy, 4, {412, 224}, {0, 224});  // bottom
    line(kNavy, 3, {402, 176}, {10, 176}); // above the button
}

void SystemInfoWindow::activate()
{
    activated_ = true;
    // open() has normally placed the window already; changing the band again would
    // re-map it for nothing.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setTopmost();
    // The five fixed rows are read afresh at every activation; the memory rows come from
    // refreshMemory, which the timer also calls.
    const sysinfo::SystemInfoModel::TextRows rows = model_.textRows();
    showValue(systemLabel_, rows.system);
    showValue(computerNameLabel_, rows.computerName);
    showValue(userNameLabel_, rows.userName);
    showValue(cpuLabel_, rows.cpu);
    showValue(cpuCountLabel_, rows.cpuCount);
    refreshMemory();
}

void SystemInfoWindow::deactivate()
{
    // A deactivation arriving before the window was ever active closes nothing.
    if (!activated_)
        return;
    // The newly active window is known only once activation has settled; another program's
    // window taking the focus leaves this one open.
    QTimer::singleShot(0, this, [this] {
        const QWidget* active = QApplication::activeWindow();
        if (active && active != this && isVisible()) {
            enableOwner();
            closeFromProgram();
        }
    });
}

void SystemInfoWindow::refreshMemory()
{
    const sysinfo::SystemInfoModel::MemoryRows rows = model_.memoryRows();
    setIfChanged(totalMemoryLabel_, rows.total);
    setIfChanged(freeMemoryLabel_, rows.free);
    setIfChanged(usedMemoryLabel_, rows.used);
}

void SystemInfoWindow::okClicked()
{
    setNotTopmost();
    enableOwner();
    closeFromProgram();
}

} // namespace tf::windows
