/*
 * Builds the main window by hand, at fixed pixel places converted from twips, as a thin view over
 * the Engine. Buttons, menu actions, toolbar requests, drops onto the list and the tray's exit all
 * call Engine methods. mirrorControls copies the engine's MainControls into the widgets on every
 * change signal. The project list view shares the engine's list model and selection model, so the
 * selection lives in the engine. A single-shot precise timer rearms itself each second to keep the
 * clock caption current. Closing stops playback and removes the tray icon before it leaves the
 * event loop.
 */
#include "app/Tavrel2.h"

#include "app/AppTexts.h"
#include "app/shell/ListDropTarget.h"
#include "app/shell/ToolbarButtons.h"
#include "app/shell/TrayIcon.h"
#include "conversion/Einst.h"
#include "sysinfo/About.h"
#include "sysinfo/SystemInfo.h"
#include "tags/ShowMp3Information.h"
#include "widgets/FixedWindowSize.h"
#include "widgets/Label3D.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTime>

namespace tf {

namespace {
// Every twip value below is divided by this one factor; for example, kClientWidth is (8325 - 90) /
// 15 = 549 pixels.
constexpr int kTwipsPerPixel = 15;
// The outer width of 8325 twips less a fixed single border of 3 pixels on each side: the
// clock, right-aligned up to 8205 twips, keeps 2 pixels from the window's right edge.
constexpr int kClientWidth = (8325 - 2 * 3 * kTwipsPerPixel) / kTwipsPerPixel;
// 4710 / 15 = 314 pixels for the surface; the constructor adds the menu bar's height on top of it.
constexpr int kClientHeight = 4710 / kTwipsPerPixel; // the status band ends at about 4680
// Navy is Label3's text colour; grey is the darker line of each pair in kLines.
const QColor kNavy(0, 0, 128);
const QColor kGrey(128, 128, 128);

// Rounds to the nearest pixel instead of truncating: px(7935) = (7935 + 7) / 15 = 529, and
// px(4290) = 286.
int px(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// The font is asked for by name at a fractional point size; Qt picks another family when Arial is
// not installed.
QFont arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The user's time format, without a time-zone part.
QString clockFormat()
{
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    // In Qt time formats 't' is the time-zone field; trimming then drops the space left before it,
    // so 'HH:mm:ss t' becomes 'HH:mm:ss'.
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

// One straight line of the surface drawing, kept in twips and converted by px at paint time.
struct Line
{
    QColor colour;
    int width;
    int x1, y1, x2, y2; // twips
};

// Where a white and a grey line share a place, the white one lies on top (drawn last).
// The status band's lines (the toolbar strip draws its own).
const Line kLines[] = {
    {kGrey, 1, 0, 4290, 8700, 4290},        {kGrey, 1, 4680, 4320, 4680, 4680},
    {kGrey, 1, 7050, 4320, 7050, 4680},     {Qt::white, 1, 0, 4305, 8700, 4305},
    {Qt::white, 1, 4695, 4320, 4695, 4680}, {Qt::white, 1, 7065, 4320, 7065, 4680},
};
} // namespace

// The window's own surface: light grey, with the static lines.
class Tavrel2Surface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        shell::ToolbarButtons::paintStrip(p);
        // Drawn in array order, so white lands over grey. Each pair is one pixel apart: grey 4290
        // gives row 286 and white 4305 gives row 287, and the vertical pairs 4680 and 4695 give
        // columns 312 and 313.
        for (const Line& l : kLines) {
            p.setPen(QPen(l.colour, l.width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(px(l.x1), px(l.y1), px(l.x2), px(l.y2));
        }
    }
};

// The order matters: wireCommands looks actions up by object name and connects the buttons and the
// toolbar, so buildControls and buildMenus must run first. mirrorControls then sets the first
// state without waiting for a change signal.
Tavrel2::Tavrel2(Engine& engine, QWidget* parent) : QMainWindow(parent), engine_(engine)
{
    setObjectName(QStringLiteral("Tavrel2"));
    setWindowTitle(texts::programTitle());
    setFont(arial(8.25));
    // A title bar with minimise and close but no maximise; setFixedSize below pins the size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    buildControls();
    buildMenus();
    wireCommands();
    connect(&engine_.controls(), &MainControls::changed, this, &Tavrel2::mirrorControls);
    mirrorControls();

    // Loading the window.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    new widgets::FixedWindowSize(this);
    // Centred on the primary screen's available area; without a primary screen the window stays
    // where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Single-shot and rearmed by each tickClock, so every wait is computed from the current
    // millisecond instead of a fixed period; the precise type keeps Qt from coarsening that wait.
    timer1_.setSingleShot(true);
    timer1_.setTimerType(Qt::PreciseTimer);
    connect(&timer1_, &QTimer::timeout, this, &Tavrel2::tickClock);
    // Sets the first caption at once, which also starts the chain of timer ticks.
    tickClock();
}

Tavrel2::~Tavrel2() = default;

// Each of the four values is rounded on its own by px, so the right edge can fall a pixel away
// from px(left + width).
void Tavrel2::placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void Tavrel2::buildControls()
{
    surface_ = new Tavrel2Surface(this);
    surface_->setAutoFillBackground(true);
    QPalette sp = surface_->palette();
    // The surface fills itself with light grey; paintEvent then only draws the toolbar strip and
    // the lines over it.
    sp.setColor(QPalette::Window, QColor(192, 192, 192));
    surface_->setPalette(sp);
    surface_->setObjectName(QStringLiteral("surface"));
    surface_->setMouseTracking(true);
    surface_->installEventFilter(this);
    setCentralWidget(surface_);

    list1_ = new QListWidget(surface_);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(arial(9.75));
    // List1 never takes keyboard focus, so Tab passes it by.
    list1_->setFocusPolicy(Qt::NoFocus);
    list1_->setAccessibleName(QStringLiteral("Project frame"));
    placeTwips(list1_, 150, 600, 7935, 780);

    // A disabled push button serves as the header over List1. The 112 spaces pad the caption, and
    // the accessible name leaves them out.
    auto* header =
        new QPushButton(QStringLiteral("Project files:") + QString(112, QLatin1Char(' ')), surface_);
    header->setObjectName(QStringLiteral("Command1"));
    header->setEnabled(false);
    header->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    header->setAccessibleName(QStringLiteral("Project files:"));
    placeTwips(header, 180, 630, 7875, 255);
    // Slot 1 holds the header, so that each index in commands_ matches its CommandN object name;
    // command(n) hands them out.
    commands_[1] = header;

    list2_ = new QListView(surface_);
    list2_->setObjectName(QStringLiteral("List2"));
    list2_->setFont(arial(9.75));
    list2_->setModel(&engine_.projectList());
    // The view uses the engine's own model and selection model, so the engine reads the user's
    // selection directly.
    list2_->setSelectionModel(engine_.projectList().selectionModel());
    list2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list2_->setUniformItemSizes(true);
    list2_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list2_->setAccessibleName(QStringLiteral("Project files"));
    placeTwips(list2_, 150, 870, 7935, 2700);

    // Entries 0 and 1 are never read, so n equals the number in the CommandN name. The buttons
    // stand 1350 twips apart: px(180) = 12, px(1530) = 102.
    const char* captions[] = {"", "", "Add", "Play", "Pause", "Stop", "Encode", "Decode"};
    const int lefts[] = {0, 0, 180, 1530, 2880, 4230, 5580, 6930};
    for (int n = 2; n <= 7; ++n) {
        auto* b = new QPushButton(QString::fromLatin1(captions[n]), surface_);
        b->setObjectName(QStringLiteral("Command%1").arg(n));
        placeTwips(b, lefts[n], 3720, 1125, 405);
        b->setAutoDefault(true); // Enter presses the button that has the focus, as Space does
        commands_[n] = b;
    }

    hscroll1_ = new QScrollBar(Qt::Horizontal, surface_);
    hscroll1_->setObjectName(QStringLiteral("HScroll1"));
    hscroll1_->setAccessibleName(QStringLiteral("Playing position"));
    placeTwips(hscroll1_, 60, 4350, 4545, 225);
    // User moves reach the engine directly. mirrorControls blocks this signal while it sets the
    // bar from the model, so its own updates do not come back as moves.
    connect(hscroll1_, &QScrollBar::valueChanged, &engine_, &Engine::positionBarMoved);

    progressBar1_ = new QProgressBar(surface_);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);
    progressBar1_->setAccessibleName(QStringLiteral("Progress"));
    // It takes the same rectangle as the position bar; MainControls decides in mirrorControls
    // which of the two is visible.
    placeTwips(progressBar1_, 60, 4350, 4545, 225);

    label3_ = new QLabel(surface_);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setFont(arial(9, true));
    QPalette lp = label3_->palette();
    lp.setColor(QPalette::WindowText, kNavy);
    label3_->setPalette(lp);
    // The label draws no background of its own, so its navy text sits on the surface's grey.
    label3_->setAttribute(Qt::WA_TranslucentBackground);
    placeTwips(label3_, 4770, 4350, 2205, 255);

    label3d1_ = new widgets::Label3D(surface_);
    label3d1_->setObjectName(QStringLiteral("Label3D1"));
    // Label3D takes its place in twips itself, unlike the Qt widgets placed through placeTwips.
    label3d1_->setGeometryTwips(3630, 90, 4515, 315);
    label3d1_->setForeColor1(16777215);
    label3d1_->setForeColor2(8388608);
    label3d1_->setCaption(texts::bannerText());
    label3d1_->setAlignment(2);
    label3d1_->setFont3D(arial(12, true));
    label3d1_->setBackColor(12632256);

    label3d2_ = new widgets::Label3D(surface_);
    label3d2_->setObjectName(QStringLiteral("Label3D2"));
    // Label3D2 shows the clock; its caption starts empty and is set by tickClock.
    label3d2_->setGeometryTwips(7140, 4350, 1065, 255);
    label3d2_->setForeColor1(16777215);
    label3d2_->setForeColor2(8388608);
    label3d2_->setCaption(QString());
    label3d2_->setAlignment(1);
    label3d2_->setFont3D(arial(9, true));
    label3d2_->setBackColor(12632256);

    // The reset sources are the surface, both lists, the progress bar and all seven command
    // buttons. The two 3D labels, Label3 and the position bar are quiet areas instead.
    // applyStacking runs after all of them are made.
    toolbar_ = new shell::ToolbarButtons(surface_);
    for (QWidget* w : {surface_, static_cast<QWidget*>(list1_), static_cast<QWidget*>(list2_),
                       static_cast<QWidget*>(progressBar1_)})
        toolbar_->addResetSource(w);
    for (int n = 1; n <= 7; ++n)
        toolbar_->addResetSource(commands_[n]);
    for (QWidget* w : {static_cast<QWidget*>(label3d1_), static_cast<QWidget*>(label3d2_),
                       static_cast<QWidget*>(label3_), static_cast<QWidget*>(hscroll1_)})
        shell::ToolbarButtons::addQuietArea(w);
    toolbar_->applyStacking();

    tray_ = new shell::TrayIcon(this, windowIcon());
    // Drops onto List2 come through ListDropTarget. The filters on the list and on its viewport
    // feed eventFilter with key presses and double-clicks.
    drop_ = new shell::ListDropTarget(list2_);
    list2_->installEventFilter(this);
    list2_->viewport()->installEventFilter(this);
}

void Tavrel2::buildMenus()
{
    // Each action gets the object name that wireCommands and action() look it up by; the caption
    // is the text shown in the menu.
    auto add = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("Datei_Menue"));
    add(file, "Hinzufuegen", QStringLiteral("&Add"));
    add(file, "Codieren", QStringLiteral("&Encode"));
    add(file, "Decodieren", QStringLiteral("Dec&ode"));
    add(file, "Abspielen", QStringLiteral("&Play"));
    file->addSeparator();
    add(file, "System_Informationen", QStringLiteral("&System Information"));
    file->addSeparator();
    add(file, "beenden", QStringLiteral("E&nd"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("E&dit"));
    edit->setObjectName(QStringLiteral("Bearbeiten_Menue"));
    add(edit, "Datei_Info", QStringLiteral("&Mp3 Information"));
    add(edit, "Einstellungen", QStringLiteral("Confi&guration"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Hel&p"));
    help->setObjectName(QStringLiteral("Hilfe_Menue"));
    // F1 triggers Help from anywhere in the window, not only from the open menu.
    add(help, "Hilfe", QStringLiteral("He&lp"))->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    QMenu* kaltun = help->addMenu(QStringLiteral("Kaltun"));
    kaltun->setObjectName(QStringLiteral("Kaltun"));
    add(kaltun, "Kaltun_Homepage", QStringLiteral("The Kaltun Ho&mepage"));
    add(kaltun, "Kaltun_Produkte", QStringLiteral("Kaltun Produ&cts"));
    help->addSeparator();
    add(help, "Ueber", QStringLiteral("A&bout..."));
}

void Tavrel2::wireCommands()
{
    // The name must match one given in buildMenus; action() searches the menu bar's children for
    // it.
    auto onAction = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    // Shared by the Add button, the File menu's Add and the toolbar's add request, so all three
    // run the same engine call.
    auto addFiles = [this] { engine_.AddFiles(); };
    auto encode = [this] { engine_.Encode(); };
    auto decode = [this] { engine_.Decode(); };

    connect(commands_[2], &QPushButton::clicked, this, addFiles);
    // Play, Pause and Stop go through the window's own slots; Stop emits stopRequested before the
    // engine stops.
    connect(commands_[3], &QPushButton::clicked, this, &Tavrel2::Play);
    connect(commands_[4], &QPushButton::clicked, this, &Tavrel2::Pause);
    connect(commands_[5], &QPushButton::clicked, this, &Tavrel2::Stop);
    connect(commands_[6], &QPushButton::clicked, this, encode);
    connect(commands_[7], &QPushButton::clicked, this, decode);

    onAction("Hinzufuegen", addFiles);
    onAction("Codieren", encode);
    onAction("Decodieren", decode);
    onAction("Abspielen", &Tavrel2::Play);
    onAction("System_Informationen", &Tavrel2::ShowSystemInfo);
    onAction("beenden", &Tavrel2::End);
    onAction("Datei_Info", &Tavrel2::ShowMp3Information);
    onAction("Einstellungen", &Tavrel2::ShowEinst);
    onAction("Hilfe", [this] { engine_.ShowHelp(); });
    onAction("Kaltun_Homepage", [this] { engine_.OpenHomePage(); });
    onAction("Kaltun_Produkte", [this] { engine_.OpenProductsPage(); });
    onAction("Ueber", &Tavrel2::ShowAbout);

    using shell::ToolbarButtons;
    connect(toolbar_, &ToolbarButtons::newProjectRequested, this, [this] { engine_.NewProject(); });
    connect(toolbar_, &ToolbarButtons::openProjectRequested, this, [this] { engine_.OpenProject(); });
    connect(toolbar_, &ToolbarButtons::saveProjectRequested, this, [this] { engine_.SaveProject(); });
    connect(toolbar_, &ToolbarButtons::addFilesRequested, this, addFiles);
    connect(toolbar_, &ToolbarButtons::removeFilesRequested, this, [this] { engine_.RemoveSelectedFiles(); });
    connect(toolbar_, &ToolbarButtons::undoRequested, this, [this] { engine_.UndoAdd(); });
    connect(toolbar_, &ToolbarButtons::redoRequested, this, [this] { engine_.RedoAdd(); });
    connect(toolbar_, &ToolbarButtons::mp3InformationRequested, this, &Tavrel2::ShowMp3Information);
    connect(toolbar_, &ToolbarButtons::helpRequested, this, [this] { engine_.ShowHelp(); });

    connect(drop_, &shell::ListDropTarget::filesDropped, this,
            [this](const QStringList& paths) { engine_.AddDroppedFiles(paths); });
    // The tray's exit leaves the event loop through End, as the File menu's End does.
    connect(tray_, &shell::TrayIcon::exitRequested, this, &Tavrel2::End);
}

QAction* Tavrel2::action(const QString& objectName) const
{
    // findChild searches the whole tree under the menu bar, submenus included, and returns nullptr
    // when no action has that name.
    return menuBar()->findChild<QAction*>(objectName);
}

QPushButton* Tavrel2::command(int n) const
{
    // Any n outside 1 to 7 gives nullptr; 1 is the disabled header, and 2 to 7 are the command
    // buttons.
    return n >= 1 && n <= 7 ? commands_[n] : nullptr;
}

void Tavrel2::mirrorControls()
{
    // Runs once from the constructor and then on every changed signal, copying each piece of
    // MainControls into its widget.
    const MainControls& controls = engine_.controls();
    label3_->setText(controls.label3Caption());
    label3_->setVisible(controls.label3Visible());
    {
        const QSignalBlocker quiet(hscroll1_); // the model already ran the position-bar rule
        hscroll1_->setMaximum(controls.scrollMax());
        hscroll1_->setValue(controls.scrollValue());
    }
    hscroll1_->setVisible(controls.scrollVisible());
    // A maximum of at least 1 keeps the bar out of its busy mode when the model's maximum is 0,
    // and the value is clamped to it. For example, a maximum of 0 and a value of 5 give maximum 1
    // and value 1.
    progressBar1_->setMaximum(std::max(1, controls.progressMax()));
    progressBar1_->setValue(std::min(controls.progressValue(), progressBar1_->maximum()));
    progressBar1_->setVisible(controls.progressVisible());
    // Only buttons 2 to 7 follow the model; the header stays disabled.
    for (int n = 2; n <= 7; ++n)
        commands_[n]->setEnabled(controls.commandEnabled(n));
    list2_->setEnabled(controls.listEnabled());
}

void Tavrel2::tickClock()
{
    // For example, at 12:00:00.250 the caption shows that second, and the timer waits 1000 - 250 +
    // 1 = 751 ms, waking at 12:00:01.001.
    const QTime now = QTime::currentTime();
    label3d2_->setCaption(QLocale::system().toString(now, clockFormat()));
    // Sleep until just after the next whole second: the caption changes on time while the
    // idle window stays asleep in between.
    timer1_.start(1000 - now.msec() + 1);
}

void Tavrel2::Play()
{
    engine_.Play();
}

void Tavrel2::Pause()
{
    engine_.Pause();
}

void Tavrel2::Stop()
{
    // The signal goes out before the engine's Stop, so directly connected receivers run while
    // playback has not yet stopped.
    emit stopRequested();
    engine_.Stop();
}

void Tavrel2::End()
{
    // Ends the event loop with code 0 without closing the window first.
    QCoreApplication::exit(0);
}

void Tavrel2::ShowMp3Information()
{
    // Reads the engine's state and project list; the callback hands control back to the toolbar
    // through showMp3InformationRaised.
    tags::ShowMp3Information(engine_.state(), engine_.projectList(), engine_.services().messages, this,
                             [this] { toolbar_->showMp3InformationRaised(); });
}

void Tavrel2::ShowEinst()
{
    (new conversion::Einst(this, engine_.encodingSettings()))->open();
}

void Tavrel2::ShowSystemInfo()
{
    (new sysinfo::SystemInfo(this))->open();
}

void Tavrel2::ShowAbout()
{
    (new sysinfo::About(this, engine_.services().messages, engine_.services().machine,
                        engine_.services().launcher))
        ->open();
}

void Tavrel2::closeEvent(QCloseEvent* event)
{
    // Stops playback and removes the tray icon before accepting the close, then leaves the event
    // loop.
    Stop();
    tray_->RemoveTrayIcon();
    event->accept();
    QCoreApplication::exit(0);
}

void Tavrel2::changeEvent(QEvent* event)
{
    // The base class handles the change first; only then is the tray told of a window-state
    // change.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        tray_->mainWindowStateChanged();
}

bool Tavrel2::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses on List2 are reported to the engine but not consumed, so the view still handles
    // them.
    if (watched == list2_ && event->type() == QEvent::KeyPress)
        engine_.ListKeyDown(static_cast<QKeyEvent*>(event)->key());
    // A double-click anywhere on the list, its empty area too, plays (the view's own signal
    // covers entries only). Filters run before a disabled widget drops the event.
    if (list2_ && watched == list2_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && list2_->isEnabled())
        Play();
    // Nothing is consumed here: the base filter's result decides, so the list and its viewport
    // still get every event.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tf
