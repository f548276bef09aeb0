#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// A file name as the program carries it: the bytes the file system gave, read as UTF-8, with
// every byte that is not part of valid UTF-8 kept as the lone surrogate U+DC80..U+DCFF (the
// byte's value in the low eight bits). toBytes(fromBytes(b)) == b for every name, so a file whose
// name is not UTF-8 can be listed, opened, converted and written back into a project file like
// any other. Qt's own file classes read such a name as something else: a name for which
// hasForeignBytes() is true reaches the file system only through toBytes().
namespace tf::core::fileNames {

QString fromBytes(const QByteArray& bytes);
QByteArray toBytes(const QString& name);

// The path of a local file's address (file:///...) from its percent-encoded bytes, as
// fromBytes() reads them; "" for any other address. QUrl::toLocalFile() would turn a byte
// that is not UTF-8 into U+FFFD, naming a file that is not there.
QString fromLocalUrl(const QUrl& url);

// True when the name holds bytes that are not valid UTF-8.
bool hasForeignBytes(const QString& name);

// The name to show to a user: each byte that is not UTF-8 as \xHH (upper-case hex).
QString shown(const QString& name);

} // namespace tf::core::fileNames
