#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace tf::test {

// Rows of a UTF-8 TSV file with a header line, by column name; "\t", "\n", "\\" and "\xNN"
// escapes in values are undone ("\xNN" gives the character U+00NN). Empty when unreadable.
QList<QHash<QString, QString>> readTsv(const QString& path);

} // namespace tf::test
