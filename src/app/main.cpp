/*
 * Starts the program. Command-line answers that need no display are printed first, then a display
 * is probed. After that the Qt application is set up, and the platform services are built and
 * passed to the start-up, which either returns the main window to run the event loop with or ends
 * the program.
 */
#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "core/ProgramIdentity.h"
#include "platform/Clock.h"
#include "platform/DesktopShell.h"
#include "platform/DisplayProbe.h"
#include "platform/IniMachineLookup.h"
#include "platform/IniSettingsStore.h"
#include "platform/PlatformChoice.h"
#include "platform/ProcessLauncher.h"
#include "platform/QtFileDialog.h"
#include "platform/QtMessageBoxes.h"
#include "platform/SingleInstance.h"
#include "widgets/AccessibleWindows.h"
#include "windows/main/MainWindow.h"
#include "windows/picture/ProgramPicture.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Decided before the application object exists: these answers need no display.
    const tf::app::CommandLine line = tf::app::CommandLine::parse(argc, argv);
    // Help and Version print to stdout and exit with 0. An unknown option prints its problem to
    // stderr and exits with 2. Only Run goes on.
    switch (line.action()) {
    case tf::app::CommandLine::Action::Help:
        std::fputs(tf::app::CommandLine::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case tf::app::CommandLine::Action::Version:
        std::fputs(tf::app::CommandLine::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case tf::app::CommandLine::Action::Unknown:
        std::fprintf(stderr, "%s\n", line.problem().toLocal8Bit().constData());
        return 2;
    case tf::app::CommandLine::Action::Run:
        break;
    }
    tf::platform::choosePlatform();
    // A platform named on the command line wins over the QT_QPA_PLATFORM environment variable.
    const QString platforms =
        line.platform().isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : line.platform();
    // The probe runs before QApplication is built, so a missing display ends the program here with
    // exit code 1 and a message.
    if (!tf::platform::DisplayProbe::anyReachable(platforms, line.display())) {
        std::fputs(
            "tunefold: no display found (X11 or Wayland); tunefold-cli does the batch work without one\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(tf::core::kProductName);
    QApplication::setApplicationVersion(QStringLiteral(TUNEFOLD_VERSION));
    // The program ends only on an explicit quit, not when its last window is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setDesktopFileName(QStringLiteral(TUNEFOLD_DESKTOP_ENTRY));
    QApplication::setWindowIcon(tf::windows::ProgramPicture::icon());
    tf::widgets::installAccessibleWindows();

    // These services live on main's stack and are handed to EngineServices. They stay alive until
    // exec returns, outlasting the window's use of them.
    tf::platform::QtMessageBoxes messages;
    tf::platform::QtFileDialog fileDialog;
    tf::platform::IniSettingsStore settings;
    tf::platform::SteadyClock clock;
    tf::platform::SingleInstance instance(QStringLiteral("tunefold"));
    tf::platform::DesktopShell shell;
    tf::platform::IniMachineLookup machine;
    tf::platform::ProcessLauncher launcher;
    tf::engine::EngineServices services{messages, fileDialog, settings, clock, shell, machine, launcher};

    tf::app::StartUp startUp(services, tf::platform::defaultAudioOutputFactory(), instance);
    // A null window means the start-up decided not to run. The program then exits with 0 without
    // entering the event loop, so the window is destroyed only after exec returns.
    std::unique_ptr<tf::windows::MainWindow> mainWindow = startUp.run(line.files());
    if (!mainWindow)
        return 0;
    return QApplication::exec();
}
