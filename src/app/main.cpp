#include "app/StartUp.h"
#include "core/ProgramIdentity.h"
#include "platform/Clock.h"
#include "platform/DesktopShell.h"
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

int main(int argc, char** argv)
{
    tf::platform::choosePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(tf::kProductName);
    QApplication::setApplicationVersion(QStringLiteral(TUNEFOLD_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setDesktopFileName(QStringLiteral(TUNEFOLD_DESKTOP_ENTRY));
    QApplication::setWindowIcon(tf::windows::ProgramPicture::icon());
    tf::widgets::installAccessibleWindows();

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
    std::unique_ptr<tf::windows::MainWindow> mainWindow = startUp.run();
    if (!mainWindow)
        return 0;
    return QApplication::exec();
}
