// Runs the help command of the program as it would run from this executable's folder, with a
// shell that only records: prints the file the command opens, or the message it shows instead.
// Exit status 0 when a file was opened.

#include "RecordingShell.h"
#include "ScriptedMessageBoxes.h"
#include "engine/HelpLinks.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tf::platform::RecordingShell shell;
    tf::platform::ScriptedMessageBoxes boxes;
    tf::engine::HelpLinks(shell, boxes).showHelp();
    QTextStream out(stdout);
    for (const QString& file : shell.files)
        out << file << '\n';
    for (const auto& box : boxes.shown())
        out << box.text << '\n';
    return shell.files.size() == 1 ? 0 : 1;
}
