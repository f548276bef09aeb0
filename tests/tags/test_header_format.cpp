/*
 * Checks HeaderFormat's number formatting and the header label lists it builds from an opened
 * Mp3Info. shortDecimal keeps only the decimals it needs, in the locale's decimal mark and without
 * grouping. groupedNumber rounds to a whole number and groups thousands as the locale does.
 * headerLabels has a Load and an AfterSave variant, which differ in the case of the frequency unit
 * and in how the bitrate is shown.
 */
#include "tags/HeaderFormat.h"
#include "tags/Mp3Info.h"

#include "Mp3Fixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tf::tags;

class TestHeaderFormat : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shortForm");
        QTest::addColumn<QString>("grouped");
        // The grouped form rounds to a whole number: 44.1 becomes 44 and 22.05 becomes 22, while
        // the short form keeps the decimals.
        QTest::newRow("en 44.1") << "en_US" << 44.1 << "44.1"
                                 << "44";
        QTest::newRow("en 22.05") << "en_US" << 22.05 << "22.05"
                                  << "22";
        QTest::newRow("en 48") << "en_US" << 48.0 << "48"
                               << "48";
        QTest::newRow("en 128000") << "en_US" << 128000.0 << "128000"
                                   << "128,000";
        QTest::newRow("en 1411200") << "en_US" << 1411200.0 << "1411200"
                                    << "1,411,200";
        QTest::newRow("en 0") << "en_US" << 0.0 << "0"
                              << "0";
        // 999.5 rounds up to 1000, which then gets a group separator: "1,000".
        QTest::newRow("en round") << "en_US" << 999.5 << "999.5"
                                  << "1,000";
        QTest::newRow("de 44.1") << "de_DE" << 44.1 << "44,1"
                                 << "44";
        QTest::newRow("de 128000") << "de_DE" << 128000.0 << "128000"
                                   << "128.000";
        // The C locale still groups thousands in groupedNumber, with a comma.
        QTest::newRow("C 128000") << "C" << 128000.0 << "128000"
                                  << "128,000";
    }
    void numbers()
    {
        QFETCH(QString, localeName);
        QFETCH(double, value);
        QFETCH(QString, shortForm);
        QFETCH(QString, grouped);
        const QLocale locale(localeName);
        QCOMPARE(HeaderFormat::shortDecimal(value, locale), shortForm);
        QCOMPARE(HeaderFormat::groupedNumber(value, locale), grouped);
    }

    void labelsInBothVariants()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("a.mp3"));
        // A 128 kbit/s CBR sine file built without an Info frame gives known layer, frequency and
        // bitrate values for the labels.
        QVERIFY(tf::test::writeSineMp3(p, {}, tf::test::Mp3Encoding().cbr(128).withoutInfoFrame()));
        Mp3Info info;
        QVERIFY(info.open(p).ok());
        const QLocale en(QStringLiteral("en_US"));
        // Load writes "Khz" with a capital K and the bitrate in kbits/sec. AfterSave writes "khz"
        // and the full bit/s figure grouped in the given locale, here 128.000 for de_DE.
        QCOMPARE(HeaderFormat::headerLabels(info, HeaderFormat::Variant::Load, en),
                 QStringList({"Layer: 3", "Frequency: 44.1 Khz", "Original: Yes", "Copyright: No",
                              "ErrorProtect: No", "Bitrate: 128 kbits/sec"}));
        QCOMPARE(HeaderFormat::headerLabels(info, HeaderFormat::Variant::AfterSave,
                                            QLocale(QStringLiteral("de_DE"))),
                 QStringList({"Layer: 3", "Frequency: 44,1 khz", "Original: Yes", "Copyright: No",
                              "ErrorProtect: No", "Bitrate: 128.000 bit"}));
    }
};

QTEST_GUILESS_MAIN(TestHeaderFormat)
#include "test_header_format.moc"
