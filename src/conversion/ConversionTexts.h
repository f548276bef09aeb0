#pragma once

#include <QString>

// The texts of the two kinds of conversion, in one place.
namespace tf::conversion::texts {

inline const QString kEncodingFailed =
    QStringLiteral("An error occurred. The encoding process has been stopped.");
inline const QString kDecodingFailed =
    QStringLiteral("An error occurred. The decoding process has been stopped.");
inline const QString kEncoded = QStringLiteral("encoded");
inline const QString kDecoded = QStringLiteral("decoded");
inline const QString kPercentEncoded = QStringLiteral(" % encoded");
inline const QString kSecondsDone = QStringLiteral(" seconds done");

} // namespace tf::conversion::texts
