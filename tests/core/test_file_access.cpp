/*
 * Checks that names holding bytes which are not valid UTF-8, built with fileNames::fromBytes
 * inside a ForeignNamesTempDir, reach the very files they name through fact lookup, opening,
 * listing, canonical resolution and atomic output. Files and folders are made and inspected with
 * raw POSIX calls (mkdir, chmod, symlink, stat, lstat) on toBytes of the name. The library's
 * conversion is therefore measured against the file system's own view, not against itself.
 * byteName builds each path and sortedEntries gathers listed names for comparison.
 */
#include "TestFiles.h"

#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "core/FilePaths.h"
#include "core/FileStamp.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tf::core;

namespace {

// dir/name, the name given as the bytes the file system holds.
QString byteName(const tf::test::ForeignNamesTempDir& dir, const QByteArray& name)
{
    // fromBytes turns the stored bytes into the QString form the core functions take; the folder
    // part is joined with a plain slash.
    return dir.path() + QLatin1Char('/') + fileNames::fromBytes(name);
}

// No sorting happens here, so the expected lists below depend on the order files::entryPaths
// returns entries in.
QStringList sortedEntries(const QString& folder)
{
    QStringList names;
    for (const QString& path : files::entryPaths(folder))
        names.append(paths::fileName(path));
    return names;
}

} // namespace

class TestFileAccess : public QObject
{
    Q_OBJECT
private slots:
    // A name that is not UTF-8 is found, read, listed and resolved as the file it names; a
    // missing file and a folder are told apart from it.
    void foreignNameReachesItsFile()
    {
        tf::test::ForeignNamesTempDir dir;
        const QString file = byteName(dir, "caf\xe9.wav");
        const QString folder = byteName(dir, "d\xe9");
        QVERIFY(tf::test::writeFile(file, "RIFF"));
        QVERIFY(QDir().mkpath(dir.filePath("plain")));
        // The folder is made with mkdir on the converted bytes, so it exists under exactly those
        // bytes and not under whatever Qt's own path encoding would pick.
        QVERIFY(::mkdir(fileNames::toBytes(folder).constData(), 0700) == 0);

        const files::FileFacts facts = files::factsOf(file);
        QVERIFY(facts.exists && facts.isFile && !facts.isDir);
        // Four bytes, from the "RIFF" written above; FileStamp must report the same size.
        QCOMPARE(facts.size, 4);
        QCOMPARE(FileStamp::of(file).size, 4);
        QVERIFY(paths::fileExists(file));
        QVERIFY(files::factsOf(folder).isDir);
        // factsOf reports the folder as a directory, yet fileExists refuses it because it accepts
        // only files.
        QVERIFY(!paths::fileExists(folder));
        // A name one byte away from the written one is a different, missing file.
        QVERIFY(!files::factsOf(byteName(dir, "caf\xe8.wav")).exists);
        // An empty path gives facts with exists false.
        QVERIFY(!files::factsOf(QString()).exists);

        QFile read;
        QVERIFY(files::open(read, file, QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("RIFF"));
        QFile missing;
        const Result<> notThere = files::open(missing, byteName(dir, "caf\xe8.wav"), QIODevice::ReadOnly);
        // A failed open yields a false Result<> carrying a non-empty reason, and the QFile is left
        // closed.
        QVERIFY(!notThere && !notThere.reason().isEmpty() && !missing.isOpen());
        QFile aFolder;
        QVERIFY(!files::open(aFolder, folder, QIODevice::ReadOnly));
        QVERIFY(!aFolder.isOpen());

        // Listed names equal fromBytes of the stored bytes, so foreign names come back in the same
        // form they were built in.
        QCOMPARE(sortedEntries(dir.path()),
                 (QStringList{fileNames::fromBytes("caf\xe9.wav"), fileNames::fromBytes("d\xe9"), "plain"}));
        // A folder that does not exist lists as empty.
        QVERIFY(files::entryPaths(byteName(dir, "nothing")).isEmpty());
        const QString canonicalDir = files::canonicalPath(dir.path());
        // The ".." through "plain" resolves to the file itself. The expected value uses the
        // canonical form of the folder, since dir.path() need not be canonical.
        QCOMPARE(files::canonicalPath(dir.filePath("plain/../") + fileNames::fromBytes("caf\xe9.wav")),
                 canonicalDir + QLatin1Char('/') + fileNames::fromBytes("caf\xe9.wav"));
        // A missing file has no canonical path, giving an empty string.
        QCOMPARE(files::canonicalPath(byteName(dir, "caf\xe8.wav")), QString());
    }

    // Hidden and wildcard names stay refused whatever their bytes.
    void fileExistsKeepsItsRules()
    {
        tf::test::ForeignNamesTempDir dir;
        for (const QByteArray& name : {QByteArray(".h\xe9.wav"), QByteArray("a\xe9*.wav")})
            QVERIFY(tf::test::writeFile(byteName(dir, name)));
        // The leading dot is refused even though the file exists and the name holds a foreign
        // byte.
        QVERIFY(!paths::fileExists(byteName(dir, ".h\xe9.wav")));
        QVERIFY(!paths::fileExists(byteName(dir, "a\xe9*.wav")));
    }

    // An output under a foreign name: written whole under exactly those bytes, an existing
    // file's permissions kept, a link to a foreign name followed and kept, nothing else left.
    void atomicOutputUnderAForeignName()
    {
        tf::test::ForeignNamesTempDir dir;
        const QString target = byteName(dir, "caf\xe9.mp3");
        QVERIFY(tf::test::writeFile(target, "old"));
        // A mode is set before writing so the check below can show the existing file's permissions
        // survive the replacement.
        QVERIFY(::chmod(fileNames::toBytes(target).constData(), 0640) == 0);
        AtomicOutput out(target, AtomicOutput::Existing::Updated);
        QVERIFY(out.open());
        QCOMPARE(out.device().write("new"), 3);
        // The new content appears only after commit.
        QVERIFY(out.commit());
        QCOMPARE(tf::test::fileContents(target), QByteArray("new"));
        struct stat st
        {
        };
        QVERIFY(::stat(fileNames::toBytes(target).constData(), &st) == 0);
        // Masking with 07777 keeps the permission bits and drops the file-type bits.
        QCOMPARE(st.st_mode & 07777, 0640u);

        const QString link = byteName(dir, "l\xe9nk.klt");
        // The link holds a relative target under a foreign name that does not exist yet.
        QVERIFY(::symlink("t\xe9rget.klt", fileNames::toBytes(link).constData()) == 0);
        AtomicOutput throughLink(link, AtomicOutput::Existing::Updated);
        QVERIFY(throughLink.open());
        QCOMPARE(throughLink.device().write("list"), 4);
        QVERIFY(throughLink.commit());
        // The write lands at the link's target, which is created there.
        QCOMPARE(tf::test::fileContents(byteName(dir, "t\xe9rget.klt")), QByteArray("list"));
        // lstat shows the name is still a symbolic link, not replaced by a regular file.
        QVERIFY(::lstat(fileNames::toBytes(link).constData(), &st) == 0 && S_ISLNK(st.st_mode));

        // Exactly these three entries remain, so no temporary file from either output is left
        // behind.
        QCOMPARE(sortedEntries(dir.path()),
                 (QStringList{fileNames::fromBytes("caf\xe9.mp3"), fileNames::fromBytes("l\xe9nk.klt"),
                              fileNames::fromBytes("t\xe9rget.klt")}));
    }
};

QTEST_GUILESS_MAIN(TestFileAccess)
#include "test_file_access.moc"
