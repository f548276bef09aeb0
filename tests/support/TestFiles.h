#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tf::test {

// The whole content of a file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

// The whole content of a file; "<unreadable>" when it cannot be read, for a comparison in which
// an empty file and a missing one differ.
QByteArray contentsOrMark(const QString& path);

// Writes bytes as the whole content of a file (created, or cut to nothing first). False when
// it cannot be opened or written.
bool writeFile(const QString& path, const QByteArray& bytes = {});

// Renames a file; either name may hold bytes that are not UTF-8 (core::fileNames).
bool moveFile(const QString& from, const QString& to);

// A temporary folder removed whole at the end, names that are not UTF-8 included (QTemporaryDir
// alone does not see them and leaves them behind).
class ForeignNamesTempDir : public QTemporaryDir
{
public:
    ~ForeignNamesTempDir();
};

// writeFile, and the owner may run the file.
bool writeExecutable(const QString& path, const QByteArray& bytes);

// A /proc/meminfo of these sizes in kB, with its columns lined up as the kernel writes them.
QByteArray meminfo(quint64 totalKb, quint64 freeKb, quint64 availableKb);

// Makes a file unwritable even to its owner (and to root, by the immutable flag where the file
// system has it). False when it stays writable. undoReadOnly() gives the owner it back.
bool makeReadOnly(const QString& path);
void undoReadOnly(const QString& path);

// The names of the files in dir, hidden ones too, by name.
QStringList filesIn(const QString& dir);

// The names of everything in dir (files, folders, links), hidden ones too, by name.
QStringList everythingIn(const QString& dir);

} // namespace tf::test
