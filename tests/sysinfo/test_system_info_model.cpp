/*
 * Checks that SystemInfoModel turns what it reads from a proc folder and an os-release file into
 * the texts of the system information rows, with memory formatted by memoryBytesText for a given
 * locale. One model is queried repeatedly, and later queries must reflect files rewritten in
 * between.
 */
#include "TestFiles.h"
#include "sysinfo/MemoryText.h"
#include "sysinfo/SystemInfoModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tf;
using sysinfo::SystemInfoModel;

// The texts of the system information window's rows.
class TestSystemInfoModel : public QObject
{
    Q_OBJECT
private slots:
    void rows()
    {
        QTemporaryDir proc;
        QVERIFY(test::writeFile(proc.path() + "/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU\n"));
        // A total of 1048576 kB is 1073741824 bytes. The third figure, 262144 kB, is 268435456
        // bytes free, and used is the difference, 805306368.
        QVERIFY(test::writeFile(proc.path() + "/meminfo", test::meminfo(1048576, 1, 262144)));
        QVERIFY(test::writeFile(proc.path() + "/os-release", "PRETTY_NAME=\"Test OS 1\"\n"));
        const SystemInfoModel model({proc.path(), proc.path() + "/os-release"});

        const SystemInfoModel::TextRows text = model.textRows();
        QVERIFY2(text.system.startsWith("Test OS 1, Linux "), qPrintable(text.system));
        QVERIFY(!text.computerName.isEmpty());
        QVERIFY(!text.userName.isEmpty());
        QCOMPARE(text.cpu, "Test CPU");
        QVERIFY(text.cpuCount.toInt() >= 1);

        const QLocale locale = QLocale::c();
        SystemInfoModel::MemoryRows memory = model.memoryRows(locale);
        QCOMPARE(memory.total, sysinfo::memoryBytesText(1073741824, locale));
        QCOMPARE(memory.free, sysinfo::memoryBytesText(268435456, locale));
        QCOMPARE(memory.used, sysinfo::memoryBytesText(805306368, locale));
        // The C locale still yields comma grouping here, which is why the literal matches.
        QCOMPARE(memory.total, "1,073,741,824 bytes (1,024 MB)");

        // Every call reads afresh.
        QVERIFY(test::writeFile(proc.path() + "/cpuinfo", "processor\t: 0\nmodel name\t: Changed CPU\n"));
        // Free becomes 524288 kB, so free and used are both 536870912 bytes, each half of the
        // unchanged total.
        QVERIFY(test::writeFile(proc.path() + "/meminfo", test::meminfo(1048576, 1, 524288)));
        QCOMPARE(model.textRows().cpu, "Changed CPU");
        memory = model.memoryRows(locale);
        QCOMPARE(memory.free, sysinfo::memoryBytesText(536870912, locale));
        QCOMPARE(memory.used, sysinfo::memoryBytesText(536870912, locale));
    }

    // Figures that cannot be read show as unavailable in all three memory rows.
    void memoryUnavailable_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::newRow("garbage") << QByteArray("garbage\n");
        QTest::newRow("empty") << QByteArray();
        // A file with free figures but no MemTotal line counts as unreadable rather than as a
        // total of zero.
        QTest::newRow("no total") << QByteArray("MemFree: 1 kB\nMemAvailable: 2 kB\n");
    }
    void memoryUnavailable()
    {
        QFETCH(QByteArray, meminfo);
        QTemporaryDir proc;
        QVERIFY(test::writeFile(proc.path() + "/meminfo", meminfo));
        const SystemInfoModel model({proc.path(), proc.path() + "/os-release"});
        // Called without a locale; each of the three rows must read the same unavailable text.
        const SystemInfoModel::MemoryRows memory = model.memoryRows();
        QCOMPARE(memory.total, "unavailable");
        QCOMPARE(memory.used, "unavailable");
        QCOMPARE(memory.free, "unavailable");
    }
};

QTEST_GUILESS_MAIN(TestSystemInfoModel)
#include "test_system_info_model.moc"
