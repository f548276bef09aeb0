#include "cli/Tool.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // The answers that need nothing else come first, without the application object.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(tf::cli::Tool::versionText().toUtf8().constData(), stdout);
        return 0;
    }
    // The core application only: no window system, no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunefold-cli"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return tf::cli::Tool::run(arguments);
}
