/*
 * Builds the main window: a painted surface with the project list, command buttons, a position bar
 * and progress bar sharing one place, a status label, and Label3D banner and clock, plus menus and
 * a toolbar. The constructor builds controls, then menus, then connections, since menu entries
 * reuse toolbar actions and wiring needs every button, action, toolbar, drop target and tray icon.
 * State flows one way: on each change of the engine's MainControls, mirrorControls copies it onto
 * the widgets, while user input reaches the engine through the wired slots. A clock ticks each
 * second, and the list's Enter key and double-clicks play.
 */
#include "windows/main/MainWindow.h"

#include "core/ProgramIdentity.h"
#include "widgets/ChildWindow.h"
#include "widgets/ClassicLook.h"
#include "widgets/FixedWindowSize.h"
#include "widgets/Label3D.h"
#include "windows/conversion/EncodingSettingsWindow.h"
#include "windows/main/ListDropTarget.h"
#include "windows/main/ToolbarButtons.h"
#include "windows/main/TrayIcon.h"
#include "windows/sysinfo/AboutWindow.h"
#include "windows/sysinfo/SystemInfoWindow.h"
#include "windows/tags/ShowMp3Information.h"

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

namespace tf::windows {

namespace {
using widgets::arial;
using widgets::FontWeight;
using widgets::twips::px;
namespace colours = widgets::colours;

// The outer width of 8325 twips less a fixed single border of 3 pixels on each side: the
// clock, right-aligned up to 8205 twips, keeps 2 pixels from the window's right edge.
constexpr int kClientWidth = px(8325 - 2 * 3 * widgets::twips::kPerPixel);
// The client height in pixels; setFixedSize adds the menu bar's height to it.
constexpr int kClientHeight = px(4710); // the status band ends at about 4680

// Places a widget by a rectangle given in twips.
void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(widgets::twips::rect(left, top, width, height));
}

// The user's time format, without a time-zone part.
QString clockFormat()
{
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    // Every 't' is removed, as Qt formats use it for the time zone, and trimmed drops the space
    // left behind: "HH:mm:ss t" becomes "HH:mm:ss".
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

// The object names of the window and its controls, by role. The accessibility tree and the
// tests know the controls by them, so they stay as the program has always named them; each is
// written here and nowhere else.
namespace controlName {
constexpr char kWindow[] = "Tavrel2";
constexpr char kSurface[] = "surface";
constexpr char kProjectFrame[] = "List1";
constexpr char kProjectHeader[] = "Command1";
constexpr char kProjectList[] = "List2";
constexpr char kPositionBar[] = "HScroll1";
constexpr char kProgressBar[] = "ProgressBar1";
constexpr char kStatusLabel[] = "Label3";
constexpr char kBannerLabel[] = "Label3D1";
constexpr char kClockLabel[] = "Label3D2";
constexpr char kFileMenu[] = "Datei_Menue";
constexpr char kEditMenu[] = "Bearbeiten_Menue";
constexpr char kHelpMenu[] = "Hilfe_Menue";
constexpr char kKaltunMenu[] = "Kaltun";

// One command button: its command, object name and Latin-1 caption.
struct CommandButton
{
    state::Command command;
    const char* name;
    const char* caption;
};
// In the order of kAllCommands.
constexpr CommandButton kCommandButtons[] = {
    {state::Command::Add, "Command2", "Add"},       {state::Command::Play, "Command3", "Play"},
    {state::Command::Pause, "Command4", "Pause"},   {state::Command::Stop, "Command5", "Stop"},
    {state::Command::Encode, "Command6", "Encode"}, {state::Command::Decode, "Command7", "Decode"},
};

// One menu entry: the action it stands for, its object name, and its caption with & before the
// access key.
struct MenuEntry
{
    MenuAction action;
    const char* name;
    const char* caption;
};
// In the order of MenuAction.
constexpr MenuEntry kMenuEntries[] = {
    {MenuAction::NewProject, "Projekt_neu", "Ne&w Project"},
    {MenuAction::OpenProject, "Projekt_oeffnen", "Open Pro&ject..."},
    {MenuAction::SaveProject, "Projekt_speichern", "Sa&ve Project..."},
    {MenuAction::Add, "Hinzufuegen", "&Add"},
    {MenuAction::Encode, "Codieren", "&Encode"},
    {MenuAction::Decode, "Decodieren", "Dec&ode"},
    {MenuAction::Play, "Abspielen", "&Play"},
    {MenuAction::SystemInformation, "System_Informationen", "&System Information"},
    {MenuAction::End, "beenden", "E&nd"},
    {MenuAction::Undo, "Rueckgaengig", "&Undo"},
    {MenuAction::Redo, "Wiederherstellen", "&Redo"},
    {MenuAction::Mp3Information, "Datei_Info", "&Mp3 Information"},
    {MenuAction::Configuration, "Einstellungen", "Confi&guration"},
    {MenuAction::Help, "Hilfe", "He&lp"},
    {MenuAction::HomePage, "Kaltun_Homepage", "The Kaltun Ho&mepage"},
    {MenuAction::ProductsPage, "Kaltun_Produkte", "Kaltun Produ&cts"},
    {MenuAction::About, "Ueber", "A&bout..."},
};

// buildControls and buildMenus index these tables by commandIndex and menuActionIndex, so entry i
// must belong to position i of kAllCommands and of MenuAction; the loops run at compile time.
constexpr bool tablesInOrder()
{
    for (std::size_t i = 0; i < state::kAllCommands.size(); ++i)
        if (kCommandButtons[i].command != state::kAllCommands[i])
            return false;
    for (std::size_t i = 0; i < kMenuActionCount; ++i)
        if (menuActionIndex(kMenuEntries[i].action) != i)
            return false;
    return true;
}
// A table of the wrong length or order stops the build.
static_assert(std::size(kCommandButtons) == state::kAllCommands.size() &&
              std::size(kMenuEntries) == kMenuActionCount && tablesInOrder());
} // namespace controlName

// One straight line of the status band, in twips, turned into pixels when painted.
struct Line
{
    QColor colour;
    int width;
    int x1, y1, x2, y2; // twips
};

// Where a white and a grey line share a place, the white one lies on top (drawn last).
// The status band's lines (the toolbar strip draws its own).
const Line kLines[] = {
    {colours::kGrey, 1, 0, 4290, 8700, 4290},     {colours::kGrey, 1, 4680, 4320, 4680, 4680},
    {colours::kGrey, 1, 7050, 4320, 7050, 4680},  {colours::kWhite, 1, 0, 4305, 8700, 4305},
    {colours::kWhite, 1, 4695, 4320, 4695, 4680}, {colours::kWhite, 1, 7065, 4320, 7065, 4680},
};
} // namespace

// The window's own surface: light grey, with the static lines.
class MainWindowSurface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The toolbar strip is painted first and the lines over it; within kLines each white line
        // comes after its grey twin.
        ToolbarButtons::paintStrip(p);
        for (const Line& l : kLines) {
            // Flat caps keep each line to the exact length between its two points.
            p.setPen(QPen(l.colour, l.width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(px(l.x1), px(l.y1), px(l.x2), px(l.y2));
        }
    }
};

MainWindow::MainWindow(engine::Engine& engine, QWidget* parent) : QMainWindow(parent), engine_(engine)
{
    setObjectName(QLatin1String(controlName::kWindow));
    setWindowTitle(core::kProgramTitle);
    setFont(arial(8.25));
    // A fixed-size window with title, system menu, minimize and close buttons; no maximize button
    // is requested.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    buildControls();
    buildMenus();
    wireCommands();
    connect(&engine_.controls(), &state::MainControls::changed, this, &MainWindow::mirrorControls);
    // One call now, before any change signal, so the widgets start from the engine's current
    // state.
    mirrorControls();

    // Loading the window.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    new widgets::FixedWindowSize(this);
    // Centred on the primary screen's available area when there is one; otherwise the window stays
    // where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Single-shot: tickClock restarts the timer with the delay to the next whole second, so each
    // tick is aimed anew instead of repeating a fixed interval.
    clockTimer_.setSingleShot(true);
    clockTimer_.setTimerType(Qt::PreciseTimer);
    connect(&clockTimer_, &QTimer::timeout, this, &MainWindow::tickClock);
    // The first tick fills the caption at once, not a second later.
    tickClock();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    // The surface is the central widget and the parent of every control; events filtered from it
    // reach eventFilter and pass on to QMainWindow.
    surface_ = new MainWindowSurface(this);
    surface_->setAutoFillBackground(true);
    QPalette sp = surface_->palette();
    sp.setColor(QPalette::Window, colours::kSilver);
    surface_->setPalette(sp);
    surface_->setObjectName(QLatin1String(controlName::kSurface));
    surface_->setMouseTracking(true);
    surface_->installEventFilter(this);
    setCentralWidget(surface_);

    // Created before the header and the list, the frame lies under them, as later siblings stack
    // on top.
    projectFrame_ = new QListWidget(surface_);
    projectFrame_->setObjectName(QLatin1String(controlName::kProjectFrame));
    projectFrame_->setFont(arial(9.75));
    // The frame takes no focus, so Tab skips it.
    projectFrame_->setFocusPolicy(Qt::NoFocus);
    projectFrame_->setAccessibleName(QStringLiteral("Project frame"));
    placeTwips(projectFrame_, 150, 600, 7935, 780);

    // The 112 trailing spaces are part of the button text; the accessible name is set without
    // them.
    projectHeader_ =
        new QPushButton(QStringLiteral("Project files:") + QString(112, QLatin1Char(' ')), surface_);
    projectHeader_->setObjectName(QLatin1String(controlName::kProjectHeader));
    // As a disabled button, the header takes neither clicks nor keyboard focus.
    projectHeader_->setEnabled(false);
    projectHeader_->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    projectHeader_->setAccessibleName(QStringLiteral("Project files:"));
    placeTwips(projectHeader_, 180, 630, 7875, 255);

    listView_ = new QListView(surface_);
    listView_->setObjectName(QLatin1String(controlName::kProjectList));
    listView_->setFont(arial(9.75));
    // setModel installs a selection model of its own, so the engine's selection model must be set
    // after it; the view and the engine then share one selection.
    listView_->setModel(&engine_.projectList());
    listView_->setSelectionModel(engine_.projectList().selectionModel());
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setUniformItemSizes(true);
    // Entries can't be edited in place.
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setAccessibleName(QStringLiteral("Project files"));
    placeTwips(listView_, 150, 870, 7935, 2700);

    const int lefts[] = {180, 1530, 2880, 4230, 5580, 6930};
    for (const controlName::CommandButton& entry : controlName::kCommandButtons) {
        // Buttons are stored and placed by their command's index, so buttons_[i] belongs to
        // kAllCommands[i] and sits at lefts[i]: index 2 sits at 2880 twips.
        const std::size_t i = state::commandIndex(entry.command);
        auto* b = new QPushButton(QString::fromLatin1(entry.caption), surface_);
        b->setObjectName(QLatin1String(entry.name));
        placeTwips(b, lefts[i], 3720, 1125, 405);
        b->setAutoDefault(true); // Enter presses the button that has the focus, as Space does
        buttons_[i] = b;
    }

    // The position bar and the progress bar share one rectangle; mirrorControls sets the
    // visibility of each.
    positionBar_ = new QScrollBar(Qt::Horizontal, surface_);
    positionBar_->setObjectName(QLatin1String(controlName::kPositionBar));
    positionBar_->setAccessibleName(QStringLiteral("Playing position"));
    placeTwips(positionBar_, 60, 4350, 4545, 225);
    // User moves reach the engine; the values mirrorControls sets are blocked from this
    // connection.
    connect(positionBar_, &QScrollBar::valueChanged, &engine_, &engine::Engine::positionBarMoved);

    progressBar_ = new QProgressBar(surface_);
    progressBar_->setObjectName(QLatin1String(controlName::kProgressBar));
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName(QStringLiteral("Progress"));
    placeTwips(progressBar_, 60, 4350, 4545, 225);

    statusLabel_ = new QLabel(surface_);
    statusLabel_->setObjectName(QLatin1String(controlName::kStatusLabel));
    statusLabel_->setFont(arial(9, FontWeight::Bold));
    QPalette lp = statusLabel_->palette();
    lp.setColor(QPalette::WindowText, colours::kNavy);
    statusLabel_->setPalette(lp);
    // Translucent, so the silver surface shows through behind the text.
    statusLabel_->setAttribute(Qt::WA_TranslucentBackground);
    placeTwips(statusLabel_, 4770, 4350, 2205, 255);

    bannerLabel_ = new widgets::Label3D(surface_);
    bannerLabel_->setObjectName(QLatin1String(controlName::kBannerLabel));
    bannerLabel_->setGeometryTwips(3630, 90, 4515, 315);
    // White behind navy gives the relief, and BackColor matches the surface's silver, so the
    // control shows no box of its own.
    bannerLabel_->setForeColor1(widgets::toOleColor(colours::kWhite));
    bannerLabel_->setForeColor2(widgets::toOleColor(colours::kNavy));
    bannerLabel_->setCaption(core::kProductName);
    bannerLabel_->setAlignment(widgets::Label3D::TextAlignment::Center);
    bannerLabel_->setFont3D(arial(12, FontWeight::Bold));
    bannerLabel_->setBackColor(widgets::toOleColor(colours::kSilver));

    clockLabel_ = new widgets::Label3D(surface_);
    clockLabel_->setObjectName(QLatin1String(controlName::kClockLabel));
    clockLabel_->setGeometryTwips(7140, 4350, 1065, 255);
    clockLabel_->setForeColor1(widgets::toOleColor(colours::kWhite));
    clockLabel_->setForeColor2(widgets::toOleColor(colours::kNavy));
    // The clock starts empty; the constructor's first tickClock fills it.
    clockLabel_->setCaption(QString());
    clockLabel_->setAlignment(widgets::Label3D::TextAlignment::Right);
    clockLabel_->setFont3D(arial(9, FontWeight::Bold));
    clockLabel_->setBackColor(widgets::toOleColor(colours::kSilver));

    // The toolbar is created after the other controls so all of them are registered with it before
    // applyStacking runs.
    toolbar_ = new ToolbarButtons(surface_);
    for (QWidget* w : {surface_, static_cast<QWidget*>(projectFrame_), static_cast<QWidget*>(listView_),
                       static_cast<QWidget*>(progressBar_), static_cast<QWidget*>(projectHeader_)})
        toolbar_->addResetSource(w);
    for (QPushButton* b : buttons_)
        toolbar_->addResetSource(b);
    for (QWidget* w : {static_cast<QWidget*>(bannerLabel_), static_cast<QWidget*>(clockLabel_),
                       static_cast<QWidget*>(statusLabel_), static_cast<QWidget*>(positionBar_)})
        ToolbarButtons::addQuietArea(w);
    toolbar_->applyStacking();

    tray_ = new TrayIcon(this, windowIcon());
    drop_ = new ListDropTarget(listView_);
    // Key presses on the view and double-clicks on its viewport go through this window's
    // eventFilter; the drop target filters the same viewport for drags.
    listView_->installEventFilter(this);
    listView_->viewport()->installEventFilter(this);
}

void MainWindow::buildMenus()
{
    // add creates a new action with the entry's caption and name and stores it in actions_ at the
    // entry's index.
    auto add = [this](QMenu* menu, MenuAction entry) {
        const controlName::MenuEntry& e = controlName::kMenuEntries[menuActionIndex(entry)];
        QAction* a = menu->addAction(QString::fromLatin1(e.caption));
        a->setObjectName(QLatin1String(e.name));
        actions_[menuActionIndex(entry)] = a;
    };
    // The toolbar's commands that have a key: the menu shows the toolbar's own action, so the
    // entry shows the key that runs it.
    auto addKeyed = [this](QMenu* menu, MenuAction entry, ToolbarButtons::Button button) {
        const controlName::MenuEntry& e = controlName::kMenuEntries[menuActionIndex(entry)];
        // The toolbar's own action is reused and renamed; wireCommands connects no slot to these
        // five entries.
        QAction* a = toolbar_->keyAction(button);
        a->setText(QString::fromLatin1(e.caption));
        a->setObjectName(QLatin1String(e.name));
        menu->addAction(a);
        actions_[menuActionIndex(entry)] = a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QLatin1String(controlName::kFileMenu));
    addKeyed(file, MenuAction::NewProject, ToolbarButtons::Button::NewProject);
    addKeyed(file, MenuAction::OpenProject, ToolbarButtons::Button::OpenProject);
    addKeyed(file, MenuAction::SaveProject, ToolbarButtons::Button::SaveProject);
    file->addSeparator();
    add(file, MenuAction::Add);
    add(file, MenuAction::Encode);
    add(file, MenuAction::Decode);
    add(file, MenuAction::Play);
    file->addSeparator();
    add(file, MenuAction::SystemInformation);
    file->addSeparator();
    add(file, MenuAction::End);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("E&dit"));
    edit->setObjectName(QLatin1String(controlName::kEditMenu));
    addKeyed(edit, MenuAction::Undo, ToolbarButtons::Button::Undo);
    addKeyed(edit, MenuAction::Redo, ToolbarButtons::Button::Redo);
    edit->addSeparator();
    add(edit, MenuAction::Mp3Information);
    add(edit, MenuAction::Configuration);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Hel&p"));
    help->setObjectName(QLatin1String(controlName::kHelpMenu));
    add(help, MenuAction::Help);
    // F1 is given only to Help, on the menu's own action.
    action(MenuAction::Help)->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    QMenu* kaltun = help->addMenu(QStringLiteral("Kaltun"));
    kaltun->setObjectName(QLatin1String(controlName::kKaltunMenu));
    add(kaltun, MenuAction::HomePage);
    add(kaltun, MenuAction::ProductsPage);
    help->addSeparator();
    add(help, MenuAction::About);
}

void MainWindow::wireCommands()
{
    // onAction connects an entry's action to a member function or lambda, with this window as
    // context, so the connection ends with the window.
    auto onAction = [this](MenuAction entry, auto slot) {
        connect(action(entry), &QAction::triggered, this, slot);
    };
    // Shared lambdas let a button, a menu entry and the toolbar reach the same engine call.
    auto addFiles = [this] { engine_.addFiles(); };
    auto encode = [this] { engine_.encode(); };
    auto decode = [this] { engine_.decode(); };

    connect(button(state::Command::Add), &QPushButton::clicked, this, addFiles);
    connect(button(state::Command::Play), &QPushButton::clicked, this, &MainWindow::play);
    connect(button(state::Command::Pause), &QPushButton::clicked, this, &MainWindow::pause);
    connect(button(state::Command::Stop), &QPushButton::clicked, this, &MainWindow::stop);
    connect(button(state::Command::Encode), &QPushButton::clicked, this, encode);
    connect(button(state::Command::Decode), &QPushButton::clicked, this, decode);

    onAction(MenuAction::Add, addFiles);
    onAction(MenuAction::Encode, encode);
    onAction(MenuAction::Decode, decode);
    onAction(MenuAction::Play, &MainWindow::play);
    onAction(MenuAction::SystemInformation, &MainWindow::showSystemInfo);
    onAction(MenuAction::End, &MainWindow::endProgram);
    onAction(MenuAction::Mp3Information, &MainWindow::showMp3Information);
    onAction(MenuAction::Configuration, &MainWindow::showEncodingSettings);
    onAction(MenuAction::Help, [this] { engine_.showHelp(); });
    onAction(MenuAction::HomePage, [this] { engine_.openHomePage(); });
    onAction(MenuAction::ProductsPage, [this] { engine_.openProductsPage(); });
    onAction(MenuAction::About, &MainWindow::showAbout);

    // Toolbar requests go straight to the engine, apart from Mp3 information, which opens through
    // the window.
    connect(toolbar_, &ToolbarButtons::newProjectRequested, this, [this] { engine_.newProject(); });
    connect(toolbar_, &ToolbarButtons::openProjectRequested, this, [this] { engine_.openProject(); });
    connect(toolbar_, &ToolbarButtons::saveProjectRequested, this, [this] { engine_.saveProject(); });
    connect(toolbar_, &ToolbarButtons::addFilesRequested, this, addFiles);
    connect(toolbar_, &ToolbarButtons::removeFilesRequested, this, [this] { engine_.removeSelectedFiles(); });
    connect(toolbar_, &ToolbarButtons::undoRequested, this, [this] { engine_.undoAdd(); });
    connect(toolbar_, &ToolbarButtons::redoRequested, this, [this] { engine_.redoAdd(); });
    connect(toolbar_, &ToolbarButtons::mp3InformationRequested, this, &MainWindow::showMp3Information);
    connect(toolbar_, &ToolbarButtons::helpRequested, this, [this] { engine_.showHelp(); });

    // The dropped paths go to the engine as they are; the engine decides which are added.
    connect(drop_, &ListDropTarget::filesDropped, this,
            [this](const QStringList& paths) { engine_.addDroppedFiles(paths); });
    // Exit from the tray ends the program as the End entry does.
    connect(tray_, &TrayIcon::exitRequested, this, &MainWindow::endProgram);
}

void MainWindow::mirrorControls()
{
    const state::MainControls& controls = engine_.controls();
    // Hidden, the label holds no text: assistive technology would read it out all the same.
    statusLabel_->setText(controls.statusTextVisible() ? controls.statusText() : QString());
    statusLabel_->setVisible(controls.statusTextVisible());
    {
        const QSignalBlocker quiet(positionBar_); // the model already ran the position-bar rule
        positionBar_->setMaximum(controls.positionMax());
        positionBar_->setValue(controls.position());
    }
    positionBar_->setVisible(controls.positionBarVisible());
    // A maximum of 0 would turn the bar into a busy indicator, so the maximum is at least 1 and
    // the value is capped at it: progressMax 0 with value 3 gives maximum 1 and value 1.
    progressBar_->setMaximum(std::max(1, controls.progressMax()));
    progressBar_->setValue(std::min(controls.progressValue(), progressBar_->maximum()));
    progressBar_->setVisible(controls.progressVisible());
    // Each command's button follows the engine's enabled rule for it.
    for (state::Command command : state::kAllCommands)
        button(command)->setEnabled(controls.buttonEnabled(command));
    // A disabled list also stops the Enter and double-click play in eventFilter, which checks
    // isEnabled.
    listView_->setEnabled(controls.listEnabled());
}

void MainWindow::tickClock()
{
    // One reading gives both the caption and the delay: at millisecond 250 the timer is set to 751
    // ms and fires 1 ms after the next second.
    const QTime now = QTime::currentTime();
    clockLabel_->setCaption(QLocale::system().toString(now, clockFormat()));
    // Sleep until just after the next whole second: the caption changes on time while the
    // idle window stays asleep in between.
    clockTimer_.start(1000 - now.msec() + 1);
}

void MainWindow::play()
{
    engine_.play();
}

void MainWindow::pause()
{
    engine_.pause();
}

void MainWindow::stop()
{
    // Receivers connected directly to stopRequested run before engine_.stop.
    emit stopRequested();
    engine_.stop();
}

void MainWindow::bringToFront()
{
    // A message box or a child window that is open keeps the keyboard: the main window under it
    // is disabled.
    QWidget* front = QApplication::activeModalWidget();
    if (!front) {
        // With no modal widget, a visible ChildWindow owned by this window is looked for among the
        // top-level widgets; when several qualify, the last one listed is used.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* child = qobject_cast<widgets::ChildWindow*>(top);
            if (child && child->owner() == this && child->isVisible())
                front = child;
        }
    }
    if (!front) {
        // With no window to bring up, the main window itself is restored and activated.
        tray_->restoreMainWindow(true);
        activateWindow();
        return;
    }
    tray_->restoreMainWindow(false);
    raise();
    // Clearing only the minimized bit keeps the front window's other state flags, such as
    // maximized.
    front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->show();
    front->raise();
    front->activateWindow();
}

void MainWindow::showEntry(int row)
{
    const QModelIndex index = engine_.projectList().index(row);
    // A row outside the list gives an invalid index and changes nothing.
    if (!index.isValid())
        return;
    // A run converts the entries selected at its start that are still selected at their turn:
    // while one walks the list, its selection stays as it is.
    if (engine_.state().activeRuns == 0)
        listView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Scrolling happens in either case, so the entry comes into view during a run too.
    listView_->scrollTo(index);
}

void MainWindow::endProgram()
{
    // Leaves the event loop with code 0; the window is not closed first.
    QCoreApplication::exit(0);
}

void MainWindow::showMp3Information()
{
    // The toolbar's showMp3InformationRaised is handed over as a callback for showMp3Information
    // to run.
    windows::showMp3Information(engine_, this, [this] { toolbar_->showMp3InformationRaised(); });
}

// The settings window deletes itself when closed, so the pointer isn't kept; its constructor has
// already loaded the stored values.
void MainWindow::showEncodingSettings()
{
    (new EncodingSettingsWindow(this, engine_.encodingSettings()))->open();
}

void MainWindow::showSystemInfo()
{
    (new SystemInfoWindow(this))->open();
}

void MainWindow::showAbout()
{
    (new AboutWindow(this, engine_.services().messages, engine_.services().machine,
                     engine_.services().launcher))
        ->open();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing runs stop, with its stopRequested signal, and removes the tray icon before the event
    // loop is left.
    stop();
    tray_->removeTrayIcon();
    event->accept();
    QCoreApplication::exit(0);
}

void MainWindow::changeEvent(QEvent* event)
{
    // The base class handles the event first; on a minimize, restore or other state change the
    // tray is told after it.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        tray_->mainWindowStateChanged();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listView_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Every key press on the view goes to the engine first, Enter included.
        engine_.listKeyPressed(key->key());
        // Enter plays the entry, as a double-click does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier) && listView_->isEnabled()) {
            // Enter with no modifier but the keypad one, on an enabled list, plays and is
            // consumed, so the view doesn't act on it.
            play();
            return true;
        }
    }
    // A double-click anywhere on the list, its empty area too, plays (the view's own signal
    // covers entries only). Filters run before a disabled widget drops the event.
    if (listView_ && watched == listView_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && listView_->isEnabled())
        play();
    // The double-click is not consumed, so the viewport still gets it after play has run.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tf::windows
