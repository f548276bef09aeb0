/*
 * Checks how SystemFacts turns a proc folder and an os-release file into memory, processor and
 * system figures, and how memoryBytesText renders a byte count. Most tests write fake cpuinfo,
 * meminfo and os-release files into a temporary folder and pass those paths to the constructor, so
 * each case controls exactly what is read. thisMachine instead reads the real system. The meminfo
 * helper takes figures in kB, so every expected byte count is that figure times 1024.
 */
#include "TestFiles.h"
#include "sysinfo/MemoryText.h"
#include "sysinfo/SystemFacts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tf::sysinfo;

class TestSystemFacts : public QObject
{
    Q_OBJECT
private slots:
    // Megabytes are bytes divided by 1048576, with halves rounded up: 524288 is exactly 0.5 MB and
    // shows 1, and 2621440 is 2.5 MB and shows 3, not 2. The last row checks that the largest
    // quint64, just under 17,592,186,044,416 MB, rounds up without overflowing.
    void format_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << "0 bytes (0 MB)";
        QTest::newRow("below half a megabyte") << quint64(1000) << "1,000 bytes (0 MB)";
        QTest::newRow("just below half") << quint64(524287) << "524,287 bytes (0 MB)";
        QTest::newRow("exactly half rounds up") << quint64(524288) << "524,288 bytes (1 MB)";
        QTest::newRow("one megabyte") << quint64(1048576) << "1,048,576 bytes (1 MB)";
        QTest::newRow("one and a half rounds up") << quint64(1572864) << "1,572,864 bytes (2 MB)";
        QTest::newRow("two and a half rounds up") << quint64(2621440) << "2,621,440 bytes (3 MB)";
        QTest::newRow("256 MB") << quint64(268435456) << "268,435,456 bytes (256 MB)";
        QTest::newRow("1536 MB") << quint64(1610612736) << "1,610,612,736 bytes (1,536 MB)";
        QTest::newRow("beyond 32 bits") << quint64(68719476736) << "68,719,476,736 bytes (65,536 MB)";
        QTest::newRow("largest count")
            << ~quint64(0) << "18,446,744,073,709,551,615 bytes (17,592,186,044,416 MB)";
    }
    void format()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(memoryBytesText(bytes, QLocale(QLocale::English, QLocale::UnitedStates)), text);
    }

    void formatUsesTheLocaleSeparator()
    {
        // German groups digits with dots, so the separator follows the locale that is passed in.
        QCOMPARE(memoryBytesText(1610612736, QLocale(QLocale::German, QLocale::Germany)),
                 "1.610.612.736 bytes (1.536 MB)");
        // The C locale leaves numbers ungrouped unless asked; the memory line always groups.
        QCOMPARE(memoryBytesText(268435456, QLocale::c()), "268,435,456 bytes (256 MB)");
    }

    void memoryFromMeminfo()
    {
        QTemporaryDir dir;
        // The total of 2097152 kB is 2147483648 bytes. The third figure, 1048576 kB, becomes the
        // free 1073741824 bytes, and used is total minus free.
        QVERIFY(tf::test::writeFile(dir.path() + "/meminfo", tf::test::meminfo(2097152, 100000, 1048576)));
        SystemFacts icy({dir.path(), dir.path() + "/os-release"});
        auto memory = icy.memory();
        QVERIFY(memory);
        QCOMPARE(memory->total, quint64(2147483648));
        QCOMPARE(memory->free, quint64(1073741824));
        QCOMPARE(memory->used, quint64(1073741824));

        // The file is kept open between reads; a new content must still be seen.
        QVERIFY(tf::test::writeFile(dir.path() + "/meminfo", tf::test::meminfo(2097152, 100000, 524288)));
        memory = icy.memory();
        QVERIFY(memory);
        // 524288 kB is 536870912 bytes free, which leaves 2147483648 minus that, 1610612736, used.
        QCOMPARE(memory->free, quint64(536870912));
        QCOMPARE(memory->used, quint64(1610612736));
    }

    void memoryFallsBackAndRefusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<quint64>("free");
        // Without MemAvailable, the MemFree figure of 256 kB gives the free 262144 bytes. A
        // MemAvailable of 4096 kB above a 1024 kB total is cut to the total, so free is 1048576
        // and used is 0. The last four rows must give no memory at all.
        QTest::newRow("old kernel without MemAvailable")
            << QByteArray("MemTotal: 1024 kB\nMemFree: 256 kB\n") << true << quint64(262144);
        QTest::newRow("available above total is clamped")
            << QByteArray("MemTotal: 1024 kB\nMemAvailable: 4096 kB\n") << true << quint64(1048576);
        QTest::newRow("empty") << QByteArray() << false << quint64(0);
        QTest::newRow("not a number")
            << QByteArray("MemTotal: lots kB\nMemAvailable: 1 kB\n") << false << quint64(0);
        QTest::newRow("overflowing") << QByteArray("MemTotal: 99999999999999999999 kB\nMemAvailable: 1 kB\n")
                                     << false << quint64(0);
        // The explicit length 7 keeps the leading NUL byte, where the plain char-pointer
        // constructor would stop.
        QTest::newRow("binary junk") << QByteArray("\0\xff\n:::\n", 7) << false << quint64(0);
    }
    void memoryFallsBackAndRefusesBadInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QFETCH(quint64, free);
        QTemporaryDir dir;
        QVERIFY(tf::test::writeFile(dir.path() + "/meminfo", content));
        SystemFacts icy({dir.path(), dir.path() + "/os-release"});
        const auto memory = icy.memory();
        QCOMPARE(bool(memory), readable);
        if (memory) {
            QCOMPARE(memory->free, free);
            QCOMPARE(memory->used + memory->free, memory->total);
        }
    }

    void missingProcGivesNoMemory()
    {
        QTemporaryDir dir;
        // Both paths point at nothing, yet operatingSystem still begins with "Linux " and has no
        // distribution name before it.
        SystemFacts icy({dir.path() + "/absent", dir.path() + "/absent"});
        QVERIFY(!icy.memory());
        QVERIFY(!icy.processor().isEmpty()); // falls back to the architecture
        QVERIFY(icy.operatingSystem().startsWith("Linux "));
    }

    void textFacts()
    {
        QTemporaryDir dir;
        // Only the first processor block's model name is used. The second CPU's name and the
        // vendor_id line do not appear in the result.
        QVERIFY(tf::test::writeFile(dir.path() + "/cpuinfo",
                                    "processor\t: 0\nvendor_id\t: Test\nmodel name\t: Test CPU @ 3.00GHz\n\n"
                                    "processor\t: 1\nmodel name\t: Other CPU\n"));
        // PRETTY_NAME is chosen over NAME. Its outer quotes are dropped, its escaped inner quotes
        // are unescaped, and it is joined to the kernel text with ", Linux ".
        QVERIFY(tf::test::writeFile(
            dir.path() + "/os-release",
            "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 \\\"bookworm\\\"\"\nID=debian\n"));
        SystemFacts icy({dir.path(), dir.path() + "/os-release"});
        QCOMPARE(icy.processor(), "Test CPU @ 3.00GHz");
        QVERIFY2(icy.operatingSystem().startsWith("Debian GNU/Linux 12 \"bookworm\", Linux "),
                 qPrintable(icy.operatingSystem()));
        QVERIFY(icy.processorCount().toInt() >= 1);
        QVERIFY(!icy.userName().isEmpty());
        QVERIFY(!icy.computerName().isEmpty());
    }

    void thisMachine()
    {
        // Default construction reads the running system, so only consistency is checked: a
        // positive total, used plus free equal to total, and a processor count equal to sysconf's
        // count of online processors.
        SystemFacts icy;
        const auto memory = icy.memory();
        QVERIFY(memory);
        QVERIFY(memory->total > 0);
        QCOMPARE(memory->used + memory->free, memory->total);
        QCOMPARE(icy.processorCount().toLong(), sysconf(_SC_NPROCESSORS_ONLN));
    }
};

QTEST_GUILESS_MAIN(TestSystemFacts)
#include "test_system_facts.moc"
