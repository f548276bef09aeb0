/*
 * Checks how the engine rules on the MP3 information command, given a project list, a current
 * index and the playback state. Each data row sets those inputs, and the test compares a
 * one-string description of mp3InformationPath's result: either the current entry's path or a
 * refusal code. It then checks that the list and index are left unchanged, and that a message is
 * shown only for the refusal while an MP3 plays. init resets the engine state, the list and the
 * recorded messages before each row, so no row sees another's leftovers.
 */
#include "ScriptedServices.h"
#include "engine/Engine.h"
#include "platform/AudioOutput.h"

#include <QTest>

using namespace tf;
using namespace tf::engine;
using platform::MsgIcon;
using Refusal = Engine::Mp3InformationRefusal;

// Registering the enum lets QTest carry state::Playing as a data column.
Q_DECLARE_METATYPE(state::Playing)

// The command "&Mp3 Information" as the engine rules it: which entry the tag editor opens, or
// why none.
class TestMp3Information : public QObject
{
    Q_OBJECT

    test::ScriptedServices outside_;
    // The engine runs on scripted services, so any message it shows is recorded in
    // outside_.messages and can be checked afterwards.
    Engine engine_{outside_.services, platform::silentAudioOutputFactory()};

    // Success and every refusal fold into one comparable string: a success gives "path " plus the
    // path, and a failure gives "refusal " plus the code as an integer.
    static QString describe(const core::Result<Refusal, QString>& target)
    {
        if (target)
            return QStringLiteral("path ") + target.value();
        return QStringLiteral("refusal %1").arg(int(target.code()));
    }
    // Wraps a bare refusal in a failure with an empty value, so the expected strings go through
    // the same formatting as the engine's results.
    static QString describe(Refusal refusal)
    {
        return describe(core::Result<Refusal, QString>::failure(refusal, {}));
    }

private slots:
    void init()
    {
        engine_.state() = state::AppState();
        engine_.projectList().clear();
        outside_.messages.clear();
    }

    void opensTheCurrentEntryOrRefuses_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("current");
        QTest::addColumn<state::Playing>("playing");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("expected");
        // Rows that pick index 1 aim at the second entry, so a matching path shows that the
        // current entry is used rather than the first one.
        const QStringList two{"/music/playing.mp3", "/music/other.mp3"};
        const QString refusedEntry = describe(Refusal::NoCurrentEntry);
        const QString refusedMp3 = describe(Refusal::NotMp3);
        const QString refusedPlaying = describe(Refusal::Mp3Playing);
        QTest::newRow("empty list") << QStringList() << -1 << state::Playing::Nothing << false
                                    << refusedEntry;
        QTest::newRow("no current entry") << two << -1 << state::Playing::Nothing << false << refusedEntry;
        // A refused ".MP3" shows that the extension test is case-sensitive, and the next two rows
        // show that neither a dot-less name ending in "mp3" nor a WAV file counts.
        QTest::newRow("capital extension")
            << QStringList{"/music/capital.MP3"} << 0 << state::Playing::Nothing << false << refusedMp3;
        QTest::newRow("wav") << QStringList{"/music/a.wav"} << 0 << state::Playing::Nothing << false
                             << refusedMp3;
        QTest::newRow("no extension")
            << QStringList{"/music/mp3"} << 0 << state::Playing::Nothing << false << refusedMp3;
        // A WAV entry gets NotMp3 even while an MP3 plays, so the extension check comes before the
        // playback check.
        QTest::newRow("not MP3 while playing")
            << QStringList{"/music/a.wav"} << 0 << state::Playing::Mp3OnPlayer << false << refusedMp3;
        QTest::newRow("MP3 plays") << two << 1 << state::Playing::Mp3OnPlayer << false << refusedPlaying;
        // Paused still counts as playing for this refusal.
        QTest::newRow("MP3 paused") << two << 1 << state::Playing::Mp3OnPlayer << true << refusedPlaying;
        // Only MP3 playback blocks the command; a WAV on the wave device does not.
        QTest::newRow("WAV plays") << two << 1 << state::Playing::WavOnWaveDevice << false
                                   << "path /music/other.mp3";
        QTest::newRow("nothing plays")
            << two << 1 << state::Playing::Nothing << false << "path /music/other.mp3";
    }
    void opensTheCurrentEntryOrRefuses()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, current);
        QFETCH(state::Playing, playing);
        QFETCH(bool, paused);
        QFETCH(QString, expected);
        engine_.projectList().replaceAll(entries);
        engine_.projectList().setCurrentIndex(current);
        engine_.state().playback.playing = playing;
        engine_.state().playback.paused = paused;

        QCOMPARE(describe(engine_.mp3InformationPath()), expected);
        // The command only reads the list: the count and the current index must be the same as
        // before.
        QCOMPARE(engine_.projectList().count(), entries.size());
        QCOMPARE(engine_.projectList().currentIndex(), current);

        // Only the refusal while an MP3 plays says so.
        if (expected != describe(Refusal::Mp3Playing)) {
            QVERIFY(outside_.messages.shown().isEmpty());
            return;
        }
        // Exactly one message is shown, with a fixed text and title and a warning icon.
        QCOMPARE(outside_.messages.shown().size(), 1);
        QCOMPARE(outside_.messages.shown().at(0).text,
                 QStringLiteral(
                     "Kaltun Tunefold 1.6 can\u00B4t edit the Tag of a Mpeg-File, until it isn\u00B4t in "
                     "the playmode. Please stop the file first, before trying to access it\u00B4s Tag."));
        QCOMPARE(outside_.messages.shown().at(0).title, QStringLiteral("Kaltun Tunefold 1.6"));
        QCOMPARE(outside_.messages.shown().at(0).icon, MsgIcon::Warning);
    }
};

QTEST_GUILESS_MAIN(TestMp3Information)
#include "test_mp3_information.moc"
