/*
 * Checks EncodingSettings against the texts held in an in-memory store: how readBitrate classifies
 * a stored bitrate and what it writes back, and the fixed tables that turn a row into a bitrate, a
 * caption or an output rate. Each case builds its own store, so no stored value carries over
 * between rows.
 */
#include "EncodingSettingsKeys.h"
#include "conversion/EncodingSettings.h"

#include <QTest>

using namespace tf;
using conversion::EncodingSettings;

using namespace tf::test; // the stored settings' section, keys and owner

// The stored settings of the encoding run and their tables.
class TestEncodingSettings : public QObject
{
    Q_OBJECT
private slots:
    void applicationNameIsTheExecutableName()
    {
        // The name is taken from the executable, so this test binary's own name is expected.
        QCOMPARE(EncodingSettings::applicationName(), QStringLiteral("test_encoding_settings"));
    }

    void readsAsTheTableSays_data()
    {
        QTest::addColumn<QString>("bitrateText");
        QTest::addColumn<int>("bitrateKind");
        QTest::addColumn<int>("bitrateRow");
        QTest::addColumn<QString>("storedAfter");
        using K = EncodingSettings::Stored::Kind;
        // An absent key reads as Missing with row 0, and the default "9" is written back. Any
        // stored text, even "09" or "fast", stays as written. "09" still reads as row 9, while "0"
        // and "11" match no row.
        QTest::newRow("missing writes 9") << "" << int(K::Missing) << 0 << "9";
        QTest::newRow("5") << "5" << int(K::Row) << 5 << "5";
        QTest::newRow("09 is 9") << "09" << int(K::Row) << 9 << "09";
        QTest::newRow("10") << "10" << int(K::Row) << 10 << "10";
        QTest::newRow("11 matches no row") << "11" << int(K::NoRow) << 0 << "11";
        QTest::newRow("0 matches no row") << "0" << int(K::NoRow) << 0 << "0";
        QTest::newRow("text") << "fast" << int(K::NotNumber) << 0 << "fast";
    }
    void readsAsTheTableSays()
    {
        QFETCH(QString, bitrateText);
        QFETCH(int, bitrateKind);
        QFETCH(int, bitrateRow);
        QFETCH(QString, storedAfter);
        platform::MemorySettingsStore store;
        // An empty text in the table means the key is not written at all.
        if (!bitrateText.isEmpty())
            store.write(kSettingsOwner, kEncodingSection, kBitrateKey, bitrateText);
        EncodingSettings settings(store, kSettingsOwner);
        const EncodingSettings::Stored s = settings.readBitrate();
        QCOMPARE(int(s.kind), bitrateKind);
        QCOMPARE(s.row, bitrateRow);
        QCOMPARE(storedEncoding(store, kSettingsOwner, kBitrateKey), storedAfter);
        // Reading the bitrate never creates the sample rate key, not even when it writes the
        // default bitrate.
        QVERIFY(!store.contains(kSettingsOwner, kEncodingSection, kSampleRateKey));
    }

    void tables()
    {
        // Bitrate rows map to bits per second: row 1 is 32000 and row 9 is 128000. Captions are in
        // kbit/s, for example row 8 is "112 kbit/s". Sample rate row 1 is 22050 Hz and row 2 is
        // 44100 Hz.
        QCOMPARE(EncodingSettings::bitrateOfRow(1), 32000);
        QCOMPARE(EncodingSettings::bitrateOfRow(9), 128000);
        QCOMPARE(EncodingSettings::bitrateOfRow(10), 160000);
        QCOMPARE(EncodingSettings::bitrateCaption(8), QStringLiteral("112 kbit/s"));
        QCOMPARE(EncodingSettings::outputRateOfRow(1), 22050);
        QCOMPARE(EncodingSettings::outputRateOfRow(2), 44100);
    }
};

QTEST_GUILESS_MAIN(TestEncodingSettings)
#include "test_encoding_settings.moc"
