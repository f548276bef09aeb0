#pragma once

#include "platform/MessageBoxes.h"
#include "platform/Shell.h"

#include <QString>

namespace tf::engine {

// The help command and the two web links of the Help menu.
class HelpLinks
{
public:
    // programFolder: the folder of the program's executable; empty means that of the running one.
    HelpLinks(platform::Shell& shell, platform::MessageBoxes& boxes, const QString& programFolder = {});

    // Opens the help file (helpFilePath(), never one of the working folder) in the desktop's
    // viewer; when it is missing, an error message says so. Returns at once.
    void showHelp();
    void openHomePage();     // the maker's home page in the browser; reports nothing
    void openProductsPage(); // the maker's products page in the browser; reports nothing

    // Tunefold.html beside the executable (a build folder) or, when it is not there, in the
    // program's data folder, found from the executable's folder the way the installation lays
    // them out (bin/../share/tunefold). When neither exists, the path beside the executable.
    QString helpFilePath() const;

private:
    platform::Shell& shell_;
    platform::MessageBoxes& boxes_;
    QString programFolder_;
};

} // namespace tf::engine
