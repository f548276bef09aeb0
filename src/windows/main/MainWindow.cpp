#include "windows/main/MainWindow.h"

#include "widgets/ClassicLook.h"
#include "widgets/FixedWindowSize.h"
#include "widgets/Label3D.h"
#include "windows/conversion/EncodingSettingsWindow.h"
#include "windows/main/AppTexts.h"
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

namespace tf {

namespace {
using widgets::arial;
using widgets::FontWeight;
using widgets::twips::px;
namespace colours = widgets::colours;

// The outer width of 8325 twips less a fixed single border of 3 pixels on each side: the
// clock, right-aligned up to 8205 twips, keeps 2 pixels from the window's right edge.
constexpr int kClientWidth = px(8325 - 2 * 3 * widgets::twips::kPerPixel);
constexpr int kClientHeight = px(4710); // the status band ends at about 4680

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(widgets::twips::rect(left, top, width, height));
}

// The user's time format, without a time-zone part.
QString clockFormat()
{
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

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
        shell::ToolbarButtons::paintStrip(p);
        for (const Line& l : kLines) {
            p.setPen(QPen(l.colour, l.width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(px(l.x1), px(l.y1), px(l.x2), px(l.y2));
        }
    }
};

MainWindow::MainWindow(Engine& engine, QWidget* parent) : QMainWindow(parent), engine_(engine)
{
    setObjectName(QStringLiteral("Tavrel2"));
    setWindowTitle(texts::programTitle());
    setFont(arial(8.25));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    buildControls();
    buildMenus();
    wireCommands();
    connect(&engine_.controls(), &MainControls::changed, this, &MainWindow::mirrorControls);
    mirrorControls();

    // Loading the window.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    new widgets::FixedWindowSize(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    clockTimer_.setSingleShot(true);
    clockTimer_.setTimerType(Qt::PreciseTimer);
    connect(&clockTimer_, &QTimer::timeout, this, &MainWindow::tickClock);
    tickClock();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    surface_ = new MainWindowSurface(this);
    surface_->setAutoFillBackground(true);
    QPalette sp = surface_->palette();
    sp.setColor(QPalette::Window, colours::kSilver);
    surface_->setPalette(sp);
    surface_->setObjectName(QStringLiteral("surface"));
    surface_->setMouseTracking(true);
    surface_->installEventFilter(this);
    setCentralWidget(surface_);

    projectFrame_ = new QListWidget(surface_);
    projectFrame_->setObjectName(QStringLiteral("List1"));
    projectFrame_->setFont(arial(9.75));
    projectFrame_->setFocusPolicy(Qt::NoFocus);
    projectFrame_->setAccessibleName(QStringLiteral("Project frame"));
    placeTwips(projectFrame_, 150, 600, 7935, 780);

    auto* header =
        new QPushButton(QStringLiteral("Project files:") + QString(112, QLatin1Char(' ')), surface_);
    header->setObjectName(QStringLiteral("Command1"));
    header->setEnabled(false);
    header->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    header->setAccessibleName(QStringLiteral("Project files:"));
    placeTwips(header, 180, 630, 7875, 255);
    buttons_[1] = header;

    listView_ = new QListView(surface_);
    listView_->setObjectName(QStringLiteral("List2"));
    listView_->setFont(arial(9.75));
    listView_->setModel(&engine_.projectList());
    listView_->setSelectionModel(engine_.projectList().selectionModel());
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setUniformItemSizes(true);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setAccessibleName(QStringLiteral("Project files"));
    placeTwips(listView_, 150, 870, 7935, 2700);

    const char* captions[] = {"", "", "Add", "Play", "Pause", "Stop", "Encode", "Decode"};
    const int lefts[] = {0, 0, 180, 1530, 2880, 4230, 5580, 6930};
    for (int n = 2; n <= 7; ++n) {
        auto* b = new QPushButton(QString::fromLatin1(captions[n]), surface_);
        b->setObjectName(QStringLiteral("Command%1").arg(n));
        placeTwips(b, lefts[n], 3720, 1125, 405);
        b->setAutoDefault(true); // Enter presses the button that has the focus, as Space does
        buttons_[n] = b;
    }

    positionBar_ = new QScrollBar(Qt::Horizontal, surface_);
    positionBar_->setObjectName(QStringLiteral("HScroll1"));
    positionBar_->setAccessibleName(QStringLiteral("Playing position"));
    placeTwips(positionBar_, 60, 4350, 4545, 225);
    connect(positionBar_, &QScrollBar::valueChanged, &engine_, &Engine::positionBarMoved);

    progressBar_ = new QProgressBar(surface_);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName(QStringLiteral("Progress"));
    placeTwips(progressBar_, 60, 4350, 4545, 225);

    statusLabel_ = new QLabel(surface_);
    statusLabel_->setObjectName(QStringLiteral("Label3"));
    statusLabel_->setFont(arial(9, FontWeight::Bold));
    QPalette lp = statusLabel_->palette();
    lp.setColor(QPalette::WindowText, colours::kNavy);
    statusLabel_->setPalette(lp);
    statusLabel_->setAttribute(Qt::WA_TranslucentBackground);
    placeTwips(statusLabel_, 4770, 4350, 2205, 255);

    bannerLabel_ = new widgets::Label3D(surface_);
    bannerLabel_->setObjectName(QStringLiteral("Label3D1"));
    bannerLabel_->setGeometryTwips(3630, 90, 4515, 315);
    bannerLabel_->setForeColor1(widgets::toOleColor(colours::kWhite));
    bannerLabel_->setForeColor2(widgets::toOleColor(colours::kNavy));
    bannerLabel_->setCaption(texts::bannerText());
    bannerLabel_->setAlignment(widgets::Label3D::TextAlignment::Center);
    bannerLabel_->setFont3D(arial(12, FontWeight::Bold));
    bannerLabel_->setBackColor(widgets::toOleColor(colours::kSilver));

    clockLabel_ = new widgets::Label3D(surface_);
    clockLabel_->setObjectName(QStringLiteral("Label3D2"));
    clockLabel_->setGeometryTwips(7140, 4350, 1065, 255);
    clockLabel_->setForeColor1(widgets::toOleColor(colours::kWhite));
    clockLabel_->setForeColor2(widgets::toOleColor(colours::kNavy));
    clockLabel_->setCaption(QString());
    clockLabel_->setAlignment(widgets::Label3D::TextAlignment::Right);
    clockLabel_->setFont3D(arial(9, FontWeight::Bold));
    clockLabel_->setBackColor(widgets::toOleColor(colours::kSilver));

    toolbar_ = new shell::ToolbarButtons(surface_);
    for (QWidget* w : {surface_, static_cast<QWidget*>(projectFrame_), static_cast<QWidget*>(listView_),
                       static_cast<QWidget*>(progressBar_)})
        toolbar_->addResetSource(w);
    for (int n = 1; n <= 7; ++n)
        toolbar_->addResetSource(buttons_[n]);
    for (QWidget* w : {static_cast<QWidget*>(bannerLabel_), static_cast<QWidget*>(clockLabel_),
                       static_cast<QWidget*>(statusLabel_), static_cast<QWidget*>(positionBar_)})
        shell::ToolbarButtons::addQuietArea(w);
    toolbar_->applyStacking();

    tray_ = new shell::TrayIcon(this, windowIcon());
    drop_ = new shell::ListDropTarget(listView_);
    listView_->installEventFilter(this);
    listView_->viewport()->installEventFilter(this);
}

void MainWindow::buildMenus()
{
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
    add(help, "Hilfe", QStringLiteral("He&lp"))->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    QMenu* kaltun = help->addMenu(QStringLiteral("Kaltun"));
    kaltun->setObjectName(QStringLiteral("Kaltun"));
    add(kaltun, "Kaltun_Homepage", QStringLiteral("The Kaltun Ho&mepage"));
    add(kaltun, "Kaltun_Produkte", QStringLiteral("Kaltun Produ&cts"));
    help->addSeparator();
    add(help, "Ueber", QStringLiteral("A&bout..."));
}

void MainWindow::wireCommands()
{
    auto onAction = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    auto addFiles = [this] { engine_.addFiles(); };
    auto encode = [this] { engine_.encode(); };
    auto decode = [this] { engine_.decode(); };

    connect(buttons_[2], &QPushButton::clicked, this, addFiles);
    connect(buttons_[3], &QPushButton::clicked, this, &MainWindow::play);
    connect(buttons_[4], &QPushButton::clicked, this, &MainWindow::pause);
    connect(buttons_[5], &QPushButton::clicked, this, &MainWindow::stop);
    connect(buttons_[6], &QPushButton::clicked, this, encode);
    connect(buttons_[7], &QPushButton::clicked, this, decode);

    onAction("Hinzufuegen", addFiles);
    onAction("Codieren", encode);
    onAction("Decodieren", decode);
    onAction("Abspielen", &MainWindow::play);
    onAction("System_Informationen", &MainWindow::showSystemInfo);
    onAction("beenden", &MainWindow::endProgram);
    onAction("Datei_Info", &MainWindow::showMp3Information);
    onAction("Einstellungen", &MainWindow::showEncodingSettings);
    onAction("Hilfe", [this] { engine_.showHelp(); });
    onAction("Kaltun_Homepage", [this] { engine_.openHomePage(); });
    onAction("Kaltun_Produkte", [this] { engine_.openProductsPage(); });
    onAction("Ueber", &MainWindow::showAbout);

    using shell::ToolbarButtons;
    connect(toolbar_, &ToolbarButtons::newProjectRequested, this, [this] { engine_.newProject(); });
    connect(toolbar_, &ToolbarButtons::openProjectRequested, this, [this] { engine_.openProject(); });
    connect(toolbar_, &ToolbarButtons::saveProjectRequested, this, [this] { engine_.saveProject(); });
    connect(toolbar_, &ToolbarButtons::addFilesRequested, this, addFiles);
    connect(toolbar_, &ToolbarButtons::removeFilesRequested, this, [this] { engine_.removeSelectedFiles(); });
    connect(toolbar_, &ToolbarButtons::undoRequested, this, [this] { engine_.undoAdd(); });
    connect(toolbar_, &ToolbarButtons::redoRequested, this, [this] { engine_.redoAdd(); });
    connect(toolbar_, &ToolbarButtons::mp3InformationRequested, this, &MainWindow::showMp3Information);
    connect(toolbar_, &ToolbarButtons::helpRequested, this, [this] { engine_.showHelp(); });

    connect(drop_, &shell::ListDropTarget::filesDropped, this,
            [this](const QStringList& paths) { engine_.addDroppedFiles(paths); });
    connect(tray_, &shell::TrayIcon::exitRequested, this, &MainWindow::endProgram);
}

QAction* MainWindow::action(const QString& objectName) const
{
    return menuBar()->findChild<QAction*>(objectName);
}

QPushButton* MainWindow::command(int n) const
{
    return n >= 1 && n <= 7 ? buttons_[n] : nullptr;
}

void MainWindow::mirrorControls()
{
    const MainControls& controls = engine_.controls();
    statusLabel_->setText(controls.statusText());
    statusLabel_->setVisible(controls.statusTextVisible());
    {
        const QSignalBlocker quiet(positionBar_); // the model already ran the position-bar rule
        positionBar_->setMaximum(controls.positionMax());
        positionBar_->setValue(controls.position());
    }
    positionBar_->setVisible(controls.positionBarVisible());
    progressBar_->setMaximum(std::max(1, controls.progressMax()));
    progressBar_->setValue(std::min(controls.progressValue(), progressBar_->maximum()));
    progressBar_->setVisible(controls.progressVisible());
    for (int n = 2; n <= 7; ++n)
        buttons_[n]->setEnabled(controls.buttonEnabled(n));
    listView_->setEnabled(controls.listEnabled());
}

void MainWindow::tickClock()
{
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
    emit stopRequested();
    engine_.stop();
}

void MainWindow::endProgram()
{
    QCoreApplication::exit(0);
}

void MainWindow::showMp3Information()
{
    tags::showMp3Information(engine_.state(), engine_.projectList(), engine_.services().messages, this,
                             [this] { toolbar_->showMp3InformationRaised(); });
}

void MainWindow::showEncodingSettings()
{
    (new conversion::EncodingSettingsWindow(this, engine_.encodingSettings()))->open();
}

void MainWindow::showSystemInfo()
{
    (new sysinfo::SystemInfoWindow(this))->open();
}

void MainWindow::showAbout()
{
    (new sysinfo::AboutWindow(this, engine_.services().messages, engine_.services().machine,
                              engine_.services().launcher))
        ->open();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    stop();
    tray_->removeTrayIcon();
    event->accept();
    QCoreApplication::exit(0);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        tray_->mainWindowStateChanged();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listView_ && event->type() == QEvent::KeyPress)
        engine_.listKeyPressed(static_cast<QKeyEvent*>(event)->key());
    // A double-click anywhere on the list, its empty area too, plays (the view's own signal
    // covers entries only). Filters run before a disabled widget drops the event.
    if (listView_ && watched == listView_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && listView_->isEnabled())
        play();
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tf
