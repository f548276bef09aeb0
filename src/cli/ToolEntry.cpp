#include "cli/Tool.h"
#include "core/FileNameBytes.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>

// The commands' way in, which the tunefold-cli executable looks up once it has loaded this module.
extern "C" __attribute__((visibility("default"))) int tunefold_cli_run(int argc, char** argv)
{
    // The arguments as the bytes the shell gave: a file name that is not valid UTF-8 keeps
    // its bytes (QCoreApplication::arguments() would turn them into other characters).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(tf::core::fileNames::fromBytes(QByteArray(argv[i])));
    // A write to a closed pipe fails with EPIPE instead of ending the program, so that the
    // work in hand is dropped as after a stop and no half-written output is left.
    std::signal(SIGPIPE, SIG_IGN);
    // The core application only: no window system, no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunefold-cli"));
    return tf::cli::Tool::run(arguments);
}
