#include "TestFiles.h"
#include "ToolRun.h"

#include "core/AtomicOutput.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tf::core::AtomicOutput;
namespace fileNames = tf::core::fileNames;
namespace files = tf::core::files;

namespace {

// The permission bits of a file (links followed); -1 when it is missing.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(fileNames::toBytes(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

ino_t inodeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(fileNames::toBytes(path).constData(), &st) == 0 ? st.st_ino : 0;
}

bool isLink(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(fileNames::toBytes(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// What the trash folder holds, a file as "NAME = CONTENT from PLACE", PLACE as its information
// file says it; "NAME = CONTENT: no information" where that file is missing or not of the
// freedesktop.org form.
QStringList trashIn(const QString& trash)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\[Trash Info\\]\nPath=([^\n]+)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"));
    QStringList held;
    for (const QString& file : files::entryPaths(trash + QStringLiteral("/files"))) {
        const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
        const QRegularExpressionMatch info = form.match(QString::fromLatin1(tf::test::contentsOrMark(
            trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"))));
        held << name + QStringLiteral(" = ") + QString::fromLatin1(tf::test::contentsOrMark(file)) +
                    (info.hasMatch() ? QStringLiteral(" from ") + info.captured(1)
                                     : QStringLiteral(": no information"));
    }
    return held;
}

// The user that the tests of permissions run as when the test runs as root, who may write only
// what is made theirs: nobody.
const passwd* unprivilegedUser()
{
    return ::getpwnam("nobody");
}

// Runs work in a child process as a user without privileges (nobody, when the test runs as
// root, who passes every permission check; the test's own user otherwise), with its home and
// its trash in home; what work returns, or why it could not run.
QByteArray asUnprivilegedUser(const QString& home, const std::function<QByteArray()>& work)
{
    const passwd* user = ::geteuid() == 0 ? unprivilegedUser() : nullptr;
    const uid_t uid = user ? user->pw_uid : ::getuid();
    const gid_t gid = user ? user->pw_gid : ::getgid();
    // The pool's threads are not in the child: none is left running that the child would wait for.
    QThreadPool::globalInstance()->waitForDone();
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        QByteArray report;
        if (user && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                     ::setresuid(uid, uid, uid) != 0)) {
            report = "could not become the user nobody";
        } else {
            qputenv("HOME", fileNames::toBytes(home));
            qputenv("XDG_DATA_HOME", fileNames::toBytes(home + QStringLiteral("/.local/share")));
            report = work();
        }
        for (qsizetype done = 0; done < report.size();) {
            const ssize_t n = ::write(pipe[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    if (child < 0) {
        ::close(pipe[0]);
        return "no child process";
    }
    QByteArray report;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? report : report + " (the child process died)";
}

// Gives everything below path (path too) to the user, links themselves rather than what they name.
bool giveTo(const QString& path, uid_t uid, gid_t gid)
{
    if (::lchown(fileNames::toBytes(path).constData(), uid, gid) != 0)
        return false;
    if (!isLink(path) && QFileInfo(path).isDir()) {
        for (const QString& inside : files::entryPaths(path)) {
            if (!giveTo(inside, uid, gid))
                return false;
        }
    }
    return true;
}

} // namespace

class TestAtomicOutput : public QObject
{
    Q_OBJECT

    // Each test's home, which holds the trash of the files it replaces: $XDG_DATA_HOME/Trash.
    std::unique_ptr<tf::test::ForeignNamesTempDir> home_;

    QString trash() const { return home_->path() + QStringLiteral("/share/Trash"); }

private slots:
    void init()
    {
        home_ = std::make_unique<tf::test::ForeignNamesTempDir>();
        QVERIFY(home_->isValid());
        qputenv("HOME", QFile::encodeName(home_->path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_->path() + QStringLiteral("/share")));
    }
    void cleanup() { home_.reset(); }

    // What is there under the target's name before: nothing, a file, a link to another file.
    void commitGivesTheNameOnlyThen_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("no file") << "none";
        QTest::newRow("a file") << "file";
        QTest::newRow("a link") << "link";
    }
    void commitGivesTheNameOnlyThen()
    {
        QFETCH(QString, before);
        QTemporaryDir dir;
        const QString target = dir.filePath("out \"x\"\n.wav"), other = dir.filePath("other");
        if (before == "file") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        } else if (before == "link") {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("elsewhere");
            f.close();
            QVERIFY(QFile::link(other, target));
        }
        const QStringList listedBefore = tf::test::everythingIn(dir.path());
        const QString replaced = before == "link" ? other : target;
        const ino_t replacedInode = inodeOf(replaced);

        AtomicOutput out(target);
        QVERIFY(out.open());
        QCOMPARE(out.device().write("new content"), 11);
        // Synced by the writer, then written again: the name gets all of it.
        QVERIFY(out.sync());
        QVERIFY(out.device().seek(0));
        QCOMPARE(out.device().write("N"), 1);
        // Readable whole before it has a name; the folder is as it was.
        QCOMPARE(tf::test::contentsOrMark(out.contentPath()), QByteArray("New content"));
        QCOMPARE(tf::test::everythingIn(dir.path()), listedBefore);
        if (before == "file")
            QCOMPARE(tf::test::contentsOrMark(target), QByteArray("old"));

        QVERIFY(out.commit());
        QCOMPARE(tf::test::contentsOrMark(target), QByteArray("New content"));
        // A link stays, and the file it names is replaced.
        QCOMPARE(isLink(target), before == "link");
        QCOMPARE(tf::test::contentsOrMark(replaced), QByteArray("New content"));
        QStringList expected = listedBefore;
        if (before == "none")
            expected = QStringList{QFileInfo(target).fileName()};
        QCOMPARE(tf::test::everythingIn(dir.path()), expected);

        // The replaced file is in the trash, itself (not a copy), with the place it came from.
        const QString folder = files::canonicalPath(dir.path());
        if (before == "none") {
            QCOMPARE(trashIn(trash()), QStringList());
        } else if (before == "file") {
            QCOMPARE(trashIn(trash()),
                     QStringList{"out \"x\"\n.wav = old from " + folder + "/out%20%22x%22%0A.wav"});
            QCOMPARE(inodeOf(trash() + "/files/out \"x\"\n.wav"), replacedInode);
        } else {
            QCOMPARE(trashIn(trash()), QStringList{"other = elsewhere from " + folder + "/other"});
            QCOMPARE(inodeOf(trash() + "/files/other"), replacedInode);
        }
    }

    // Each file that a name held is kept, under a name of its own in the trash, with the place
    // it came from in the bytes of its name (which need not be UTF-8).
    void everyReplacedFileIsKept()
    {
        tf::test::ForeignNamesTempDir dir;
        const QString target = fileNames::fromBytes(fileNames::toBytes(dir.path()) + "/caf\xe9.mp3");
        QVERIFY(tf::test::writeFile(target, "1"));
        for (const char* content : {"2", "3"}) {
            AtomicOutput out(target);
            QVERIFY(out.open());
            out.device().write(content);
            QVERIFY(out.commit());
        }
        QCOMPARE(tf::test::contentsOrMark(target), QByteArray("3"));
        const QString from = QStringLiteral(" from ") + files::canonicalPath(dir.path()) + "/caf%E9.mp3";
        QCOMPARE(trashIn(trash()), (QStringList{fileNames::fromBytes("caf\xe9.mp3") + " = 1" + from,
                                                fileNames::fromBytes("caf\xe9.mp3.2") + " = 2" + from}));
    }

    // The file that a name held goes to the trash without leaving the name: the folder never
    // loses the name (nothing is moved out of it or deleted under it), it only gets the new file.
    void theNameIsNeverMissing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("a.mp3");
        QVERIFY(tf::test::writeFile(target, "old"));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([&] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(),
                                    IN_MOVED_FROM | IN_DELETE) >= 0);

        AtomicOutput out(target);
        QVERIFY(out.open());
        out.device().write("new");
        QVERIFY(out.commit());

        QStringList lost; // the names the folder lost
        char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
                inotify_event event{};
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof event;
                lost << QFile::decodeName(QByteArray(name, qstrnlen(name, event.len)));
                at += ssize_t(sizeof event + event.len);
            }
        }
        QVERIFY2(!lost.contains("a.mp3"), qPrintable(lost.join(", ")));
        QCOMPARE(tf::test::contentsOrMark(target), QByteArray("new"));
        QCOMPARE(trashIn(trash()),
                 QStringList{"a.mp3 = old from " + files::canonicalPath(dir.path()) + "/a.mp3"});
    }

    // Existing::Replaced by the user that may write what it replaces (nobody, when the test runs
    // as root): a file or the file a link names, with these permissions, perhaps another
    // user's, perhaps given them only after open(), with or without force.
    void replacingAnExistingFile_data()
    {
        QTest::addColumn<QString>("before"); // "file", "link" (to real.mp3) or "dangling link"
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("othersFile");
        QTest::addColumn<bool>("modeAfterOpen");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QByteArray>("outcome");
        const QByteArray denied = std::strerror(EACCES);
        const QByteArray refusedAtOpen = "refused at open, protected: " + denied;
        QTest::newRow("private file") << "file" << 0600 << false << false << false << QByteArray("replaced");
        QTest::newRow("group's file") << "file" << 0660 << false << false << false << QByteArray("replaced");
        QTest::newRow("read-only file") << "file" << 0444 << false << false << false << refusedAtOpen;
        QTest::newRow("read-only file, forced")
            << "file" << 0444 << false << false << true << QByteArray("replaced");
        QTest::newRow("made read-only while written")
            << "file" << 0444 << false << true << false << "refused at commit: " + denied;
        QTest::newRow("another user's file") << "file" << 0644 << true << false << false << refusedAtOpen;
        QTest::newRow("another user's file, forced")
            << "file" << 0644 << true << false << true << QByteArray("replaced");
        QTest::newRow("link to a private file")
            << "link" << 0600 << false << false << false << QByteArray("replaced");
        QTest::newRow("link to a read-only file")
            << "link" << 0444 << false << false << false << refusedAtOpen;
        QTest::newRow("dangling link")
            << "dangling link" << -1 << false << false << false << QByteArray("replaced");
    }
    void replacingAnExistingFile()
    {
        QFETCH(QString, before);
        QFETCH(int, mode);
        QFETCH(bool, othersFile);
        QFETCH(bool, modeAfterOpen);
        QFETCH(bool, force);
        QFETCH(QByteArray, outcome);
        const bool asRoot = ::geteuid() == 0;
        if (othersFile && !asRoot)
            QSKIP("a file of another user is made only by root");
        const passwd* user = asRoot ? unprivilegedUser() : nullptr;
        if (asRoot && !user)
            QSKIP("running as root, and there is no user nobody to test permissions as");

        QTemporaryDir dir;
        const QString work = dir.filePath("work"), home = dir.filePath("home");
        QVERIFY(QDir().mkdir(work) && QDir().mkdir(home));
        const QString target = work + "/a.mp3";
        const QString replaced = before == "file" ? target : work + "/real.mp3";
        if (before != "dangling link") {
            QVERIFY(tf::test::writeFile(replaced, "old"));
            QCOMPARE(::chmod(QFile::encodeName(replaced).constData(), modeAfterOpen ? 0644 : mode), 0);
        }
        if (before != "file")
            QVERIFY(QFile::link("real.mp3", target));
        if (user) {
            QVERIFY(giveTo(dir.path(), user->pw_uid, user->pw_gid));
            if (othersFile)
                QCOMPARE(::chown(QFile::encodeName(replaced).constData(), 0, 0), 0);
        }
        const QStringList listedBefore = tf::test::everythingIn(work);

        const QByteArray report = asUnprivilegedUser(home, [&] {
            AtomicOutput out(target);
            out.setForce(force);
            const auto opened = out.open();
            if (!opened)
                return QByteArray("refused at open, ") +
                       (opened.code() == AtomicOutput::OpenFailure::Protected ? "protected: " : "failed: ") +
                       opened.reason().toLocal8Bit();
            out.device().write("new");
            if (modeAfterOpen)
                ::chmod(QFile::encodeName(replaced).constData(), mode_t(mode));
            const tf::core::Result<> named = out.commit();
            return named ? QByteArray("replaced") : "refused at commit: " + named.reason().toLocal8Bit();
        });
        QCOMPARE(report, outcome);

        const QString userTrash = home + "/.local/share/Trash";
        QCOMPARE(isLink(target), before != "file");
        if (outcome != "replaced") {
            // Nothing changed, and nothing was left.
            QCOMPARE(tf::test::everythingIn(work), listedBefore);
            QCOMPARE(tf::test::contentsOrMark(replaced), QByteArray("old"));
            QCOMPARE(modeOf(replaced), mode);
            QCOMPARE(trashIn(userTrash), QStringList());
            return;
        }
        QCOMPARE(tf::test::contentsOrMark(replaced), QByteArray("new"));
        if (before == "dangling link") {
            QCOMPARE(trashIn(userTrash), QStringList());
            return;
        }
        QCOMPARE(modeOf(replaced), mode);
        const QString name = QFileInfo(replaced).fileName();
        QCOMPARE(trashIn(userTrash),
                 QStringList{name + " = old from " + files::canonicalPath(work) + "/" + name});
    }

    // A file on another file system than the home goes to the trash at that file system's top:
    // the user's own .Trash-UID, or UID in the administrator's .Trash where that is sticky; where
    // no trash can be had there it is replaced all the same.
    void trashOnAnotherFileSystem_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("trashFolder"); // "" when none is to take the file
        const QString uid = QString::number(::getuid());
        QTest::newRow("none yet") << ""
                                  << ".Trash-" + uid;
        QTest::newRow("administrator's trash") << "sticky .Trash"
                                               << ".Trash/" + uid;
        QTest::newRow(".Trash that is not sticky") << "open .Trash"
                                                   << ".Trash-" + uid;
        QTest::newRow("no trash to be made") << "file .Trash-UID"
                                             << "";
    }
    void trashOnAnotherFileSystem()
    {
        QFETCH(QString, layout);
        QFETCH(QString, trashFolder);
        if (::geteuid() != 0)
            QSKIP("a file system of its own is mounted only by root");
        QTemporaryDir dir;
        const QString top = dir.filePath("fs");
        QVERIFY(QDir().mkdir(top));
        if (!tf::test::toolSucceeds("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", top}))
            QSKIP("no tmpfs can be mounted here");
        const auto unmount = qScopeGuard([&] {
            // The replaced file's last reference is let go on a thread of the pool.
            QThreadPool::globalInstance()->waitForDone();
            tf::test::toolSucceeds("umount", {top});
        });
        const QByteArray topBytes = QFile::encodeName(top);
        if (layout.endsWith(".Trash"))
            QCOMPARE(::mkdir(topBytes + "/.Trash", layout.startsWith("sticky") ? 01777 : 0777), 0);
        if (layout == "file .Trash-UID")
            QVERIFY(tf::test::writeFile(top + "/.Trash-" + QString::number(::getuid())));
        QVERIFY(QDir().mkdir(top + "/music"));
        const QString target = top + "/music/a.mp3";
        QVERIFY(tf::test::writeFile(target, "old"));

        AtomicOutput out(target);
        QVERIFY(out.open());
        out.device().write("new");
        QVERIFY(out.commit());
        QCOMPARE(tf::test::contentsOrMark(target), QByteArray("new"));
        QCOMPARE(trashIn(trash()), QStringList());
        if (trashFolder.isEmpty())
            return;
        // The place is relative to the top of the file system, which may be mounted elsewhere.
        QCOMPARE(trashIn(top + "/" + trashFolder), QStringList{"a.mp3 = old from music/a.mp3"});
        QCOMPARE(modeOf(top + "/" + trashFolder), 0700);
    }

    // As an editor saves a document over itself, Existing::Updated puts nothing in the trash.
    void updatedOutputTrashesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("a.mp3");
        QVERIFY(tf::test::writeFile(target, "old"));
        AtomicOutput out(target, AtomicOutput::Existing::Updated);
        QVERIFY(out.open());
        out.device().write("new");
        QVERIFY(out.commit());
        QCOMPARE(tf::test::contentsOrMark(target), QByteArray("new"));
        QCOMPARE(trashIn(trash()), QStringList());
    }

    // Abandoned, or dropped without commit: nothing is left and an existing file stays.
    void uncommittedOutputLeavesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("a.mp3");
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("precious");
        }
        {
            AtomicOutput out(target);
            QVERIFY(out.open());
            out.device().write("partial");
            QVERIFY(!out.contentPath().isEmpty());
        }
        AtomicOutput out(target);
        QVERIFY(out.open());
        out.device().write("partial");
        out.abandon();
        QVERIFY(!out.commit());
        QCOMPARE(tf::test::everythingIn(dir.path()), QStringList{"a.mp3"});
        QCOMPARE(tf::test::contentsOrMark(target), QByteArray("precious"));
    }

    // Existing::Kept: a file or a link that takes the name while the content is written stays,
    // and the content goes.
    void keptTargetIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("appearing");
        QTest::newRow("nothing") << "none";
        QTest::newRow("a file") << "file";
        QTest::newRow("a dangling link") << "link";
    }
    void keptTargetIsNeverReplaced()
    {
        QFETCH(QString, appearing);
        QTemporaryDir dir;
        const QString target = dir.filePath("a.mp3");
        AtomicOutput out(target, AtomicOutput::Existing::Kept);
        QVERIFY(out.open());
        out.device().write("new");
        if (appearing == "file") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("theirs");
        } else if (appearing == "link") {
            QVERIFY(QFile::link(dir.filePath("nowhere"), target));
        }
        const auto named = out.commit();
        if (appearing == "none") {
            QVERIFY2(named, qPrintable(named.reason()));
            QCOMPARE(tf::test::contentsOrMark(target), QByteArray("new"));
            return;
        }
        QVERIFY(!named);
        QCOMPARE(named.reason(), AtomicOutput::kTargetExists);
        QCOMPARE(tf::test::everythingIn(dir.path()), QStringList{"a.mp3"});
        if (appearing == "file")
            QCOMPARE(tf::test::contentsOrMark(target), QByteArray("theirs"));
        else
            QVERIFY(QFileInfo(target).isSymLink());
    }

    // Parts of the target's pattern that nothing holds locked go; a part being written, other
    // targets' parts and look-alike names stay.
    void staleParts()
    {
        QTemporaryDir dir;
        const QStringList names{".a.tfpart-k3x9z.mp3", ".a.tfpart-held1.mp3", ".a.tfpart-Not_A_Word.mp3",
                                ".b.tfpart-k3x9z.mp3", ".a.tfpart-k3x9z.wav", "a.tfpart-k3x9z.mp3"};
        for (const QString& name : names) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("part");
        }
        const int held = ::open(QFile::encodeName(dir.filePath(".a.tfpart-held1.mp3")).constData(), O_RDONLY);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        // An output being written beside them is left alone as well.
        AtomicOutput writing(dir.filePath("a.mp3"));
        QVERIFY(writing.open());

        QCOMPARE(AtomicOutput::removeStaleParts(dir.filePath("a.mp3")), 1);
        ::close(held);
        QStringList expected = names.mid(1);
        expected.sort();
        QStringList left = tf::test::everythingIn(dir.path());
        left.sort();
        QCOMPARE(left, expected);
    }

    void failuresAreReported()
    {
        QTemporaryDir dir;
        const auto missing = AtomicOutput(dir.filePath("no/such/folder/a.wav")).open();
        QVERIFY(!missing);
        QVERIFY(!missing.reason().isEmpty());
        QVERIFY(!AtomicOutput(dir.filePath("unopened.wav")).sync());

        // A folder of the target's name stays, and nothing else is left.
        QVERIFY(QDir(dir.path()).mkdir("a.wav"));
        AtomicOutput out(dir.filePath("a.wav"));
        QVERIFY(out.open());
        out.device().write("x");
        const auto named = out.commit();
        QVERIFY(!named);
        QVERIFY(!named.reason().isEmpty());
        QVERIFY(QFileInfo(dir.filePath("a.wav")).isDir());
        QCOMPARE(tf::test::everythingIn(dir.path()), QStringList{"a.wav"});

        if (::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const auto readOnly = AtomicOutput(dir.filePath("b.wav")).open();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!readOnly);
    }
};

QTEST_GUILESS_MAIN(TestAtomicOutput)
#include "test_atomic_output.moc"
