/*
 * Serves the Help menu: it finds the local help file and opens it in the desktop's viewer, or
 * shows a critical message when the file is missing. It also opens two fixed web addresses through
 * the shell. helpFilePath() looks in two places and falls back to the first one, so showHelp()'s
 * own existence check decides between opening the file and showing the message.
 */
#include "engine/HelpLinks.h"

#include "core/FilePaths.h"
#include "core/ProgramIdentity.h"
#include "engine/EngineTexts.h"

#include <QCoreApplication>
#include <QDir>

namespace tf::engine {

HelpLinks::HelpLinks(platform::Shell& shell, platform::MessageBoxes& boxes, const QString& programFolder)
    : shell_(shell), boxes_(boxes), programFolder_(programFolder)
{
}

QString HelpLinks::helpFilePath() const
{
    // An empty programFolder_ means the folder of the running executable.
    const QString folder = programFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder_;
    const QString beside = folder + QLatin1Char('/') + texts::kHelpFileName;
    if (core::paths::fileExists(beside))
        return beside;
    // cleanPath collapses the relative step from the binary folder, so for example a folder ending
    // in bin resolves to its sibling share folder.
    const QString installed =
        QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral(TUNEFOLD_DATA_FROM_BIN) +
                        QLatin1Char('/') + texts::kHelpFileName);
    // When neither file exists, the path beside the executable is returned, so showHelp() finds
    // nothing there and shows the error message.
    return core::paths::fileExists(installed) ? installed : beside;
}

void HelpLinks::showHelp()
{
    const QString path = helpFilePath();
    if (core::paths::fileExists(path))
        shell_.openLocalFile(path);
    else
        boxes_.show(texts::kHelpMissing, core::kProgramTitle, platform::MsgIcon::Critical);
}

void HelpLinks::openHomePage()
{
    // Whether the shell managed to open the address is ignored.
    shell_.openAddress(texts::kHomePageAddress);
}

void HelpLinks::openProductsPage()
{
    shell_.openAddress(texts::kProductsPageAddress);
}

} // namespace tf::engine
