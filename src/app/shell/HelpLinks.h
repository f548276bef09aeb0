#pragma once

#include "platform/MessageBoxes.h"
#include "platform/Shell.h"

#include <QString>

namespace tf::shell {

// The help command and the two web links of the Help menu.
class HelpLinks
{
public:
    // programFolder: where the help file lies; empty means the folder of the running executable.
    HelpLinks(platform::Shell& shell, platform::MessageBoxes& boxes, const QString& programFolder = {});

    // Opens Tunefold.html of the program's folder (not of the working folder) in the desktop's
    // viewer; when it is missing, an error message says so. Returns at once.
    void ShowHelp();
    void OpenHomePage();     // the maker's home page in the browser; reports nothing
    void OpenProductsPage(); // the maker's products page in the browser; reports nothing

    QString helpFilePath() const;

private:
    platform::Shell& shell_;
    platform::MessageBoxes& boxes_;
    QString programFolder_;
};

} // namespace tf::shell
