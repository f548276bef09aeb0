#include "cli/Tool.h"
#include "core/FileNameBytes.h"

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
    // The arguments as the bytes the shell gave: a file name that is not valid UTF-8 keeps
    // its bytes (QCoreApplication::arguments() would turn them into other characters).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(tf::core::fileNames::fromBytes(QByteArray(argv[i])));
    // The core application only: no window system, no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunefold-cli"));
    return tf::cli::Tool::run(arguments);
}
