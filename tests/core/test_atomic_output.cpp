#include "TestFiles.h"

#include "core/AtomicOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using tf::core::AtomicOutput;

class TestAtomicOutput : public QObject
{
    Q_OBJECT
private slots:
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
        QVERIFY(!QFileInfo(target).isSymLink()); // the name is replaced, not what a link points at
        if (before == "link")
            QCOMPARE(tf::test::contentsOrMark(other), QByteArray("elsewhere"));
        QStringList expected = listedBefore;
        if (before == "none")
            expected = QStringList{QFileInfo(target).fileName()};
        QCOMPARE(tf::test::everythingIn(dir.path()), expected);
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
