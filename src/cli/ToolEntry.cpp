#include "cli/Tool.h"

#include <QCoreApplication>
#include <QStringList>

// The commands' way in, which the tunefold-cli executable looks up once it has loaded this module.
extern "C" __attribute__((visibility("default"))) int tunefold_cli_run(int argc, char** argv)
{
    // The core application only: no window system, no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunefold-cli"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return tf::cli::Tool::run(arguments);
}
