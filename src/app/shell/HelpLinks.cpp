/*
 * Finds the help file and opens it, or one of the two web addresses, through the platform shell.
 * When the help file is missing, it reports that through the message boxes.
 */
#include "app/shell/HelpLinks.h"

#include "app/core/ModuleX.h"
#include "app/shell/ShellTexts.h"

#include <QCoreApplication>
#include <QDir>

namespace tf::shell {

HelpLinks::HelpLinks(platform::Shell& shell, platform::MessageBoxes& boxes, const QString& programFolder)
    : shell_(shell), boxes_(boxes), programFolder_(programFolder)
{
}

QString HelpLinks::helpFilePath() const
{
    // The file is looked for first beside the executable or the given folder, then in the data
    // folder that TUNEFOLD_DATA_FROM_BIN reaches from it. When neither exists, the path beside is
    // returned, so ShowHelp's check fails and shows the error.
    const QString folder = programFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder_;
    const QString beside = folder + QLatin1Char('/') + texts::kHelpFileName;
    if (ModuleX::FileExists(beside))
        return beside;
    const QString installed =
        QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral(TUNEFOLD_DATA_FROM_BIN) +
                        QLatin1Char('/') + texts::kHelpFileName);
    return ModuleX::FileExists(installed) ? installed : beside;
}

void HelpLinks::ShowHelp()
{
    const QString path = helpFilePath();
    if (ModuleX::FileExists(path))
        shell_.openLocalFile(path);
    else
        boxes_.show(texts::kHelpMissing, texts::kProgramTitle, platform::MsgIcon::Critical);
}

void HelpLinks::OpenHomePage()
{
    shell_.openAddress(texts::kHomePageAddress);
}

void HelpLinks::OpenProductsPage()
{
    shell_.openAddress(texts::kProductsPageAddress);
}

} // namespace tf::shell
