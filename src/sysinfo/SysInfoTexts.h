#pragma once

#include "core/ProgramIdentity.h"

#include <QString>

// The fixed texts of the system information and About windows.
namespace tf::sysinfo::texts {

inline const QString kSystemInfoTitle = QStringLiteral(TUNEFOLD_PRODUCT_NAME " - System Info");
inline const QString kSystemCaption = QStringLiteral("System:");
inline const QString kComputerCaption = QStringLiteral("Computername:");
inline const QString kUserCaption = QStringLiteral("Username:");
inline const QString kCpuCaption = QStringLiteral("CPU:");
inline const QString kCpuCountCaption = QStringLiteral("Numbers of CPU\u00b4s:");
inline const QString kWholeRamCaption = QStringLiteral("Whole RAM:");
inline const QString kUsedRamCaption = QStringLiteral("Used RAM:");
inline const QString kFreeRamCaption = QStringLiteral("Free RAM:");
inline const QString kOk = QStringLiteral("&OK");
// Shown in a memory row when the figures cannot be read.
inline const QString kUnavailable = QStringLiteral("unavailable");

inline const QString kAboutTitle = QStringLiteral("About " TUNEFOLD_PRODUCT_NAME);
inline const QString kProductName = QStringLiteral(TUNEFOLD_PRODUCT_NAME);
inline const QString kVersion = QStringLiteral("Version " TUNEFOLD_VERSION);
inline const QString kCopyright = QStringLiteral("Copyright \u00a9 Kaltun. All rights reserved.");
inline const QString kDisclaimer = QStringLiteral(
    "This program is provided as is, without warranty of any kind. You use it at your own risk; "
    "the maker is not liable for any damage or loss of data that arises from its use. Copying or "
    "passing on this program without the maker's permission is prohibited.");
inline const QString kSystemInfoButton = QStringLiteral("&System Info");

// The program's file description: the caption of a message without a caption of its own.
inline const QString kProgramTitle = QStringLiteral(TUNEFOLD_PROGRAM_TITLE);
inline const QString kToolUnavailable = QStringLiteral("System Information Is Unavailable At This Time");
// The file a folder found at the folder location must hold.
inline const QString kToolFileName = QStringLiteral("MSINFO32.EXE");

} // namespace tf::sysinfo::texts
