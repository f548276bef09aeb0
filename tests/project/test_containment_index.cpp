/*
 * Checks ContainmentIndex::anyContains against a plain std::any_of substring scan over the same
 * entries. The index is filled half at construction and half through add, then thousands of random
 * needles are compared. A second test pins exact cases: letter case, needles longer than every
 * entry, the empty needle and added non-ASCII text.
 */
#include "project/ContainmentIndex.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using tf::project::ContainmentIndex;

class TestContainmentIndex : public QObject
{
    Q_OBJECT
private slots:
    void matchesAScanOnRandomPaths()
    {
        // A small alphabet makes many near-misses, repeats and shared runs.
        QRandomGenerator rng(1234);
        auto word = [&](int len) {
            QString s;
            for (int i = 0; i < len; ++i)
                s += QChar(u"ab/.c"[rng.bounded(5)]);
            return s;
        };
        QStringList entries;
        for (int i = 0; i < 400; ++i)
            entries.append(word(rng.bounded(0, 30)));
        // Building from 200 entries and adding the other 200 one by one checks both ways of
        // filling the index.
        ContainmentIndex index(entries.mid(0, 200));
        QStringList scanned = entries.mid(0, 200);
        for (int i = 200; i < 400; ++i) {
            index.add(entries[i]);
            scanned.append(entries[i]);
        }
        for (int q = 0; q < 3000; ++q) {
            // Every third needle is cut from a real entry so hits are common; a cut past a short
            // entry's end can leave it shorter or empty.
            const QString needle = q % 3 == 0
                                       ? entries[rng.bounded(400)].mid(rng.bounded(5), rng.bounded(1, 12))
                                       : word(rng.bounded(1, 10));
            const bool expected = std::any_of(scanned.cbegin(), scanned.cend(),
                                              [&](const QString& e) { return e.contains(needle); });
            QCOMPARE(index.anyContains(needle), expected);
        }
    }

    void exactCaseSensitiveContainment()
    {
        ContainmentIndex index({"/music/a.mp3.wav", "/other/Track.mp3"});
        QVERIFY(index.anyContains("/music/a.mp3"));  // inside a longer entry
        QVERIFY(!index.anyContains("/MUSIC/a.mp3")); // letter case counts
        QVERIFY(!index.anyContains("/music/a.mp3.wav.x"));
        QVERIFY(index.anyContains("mp3")); // shorter than the indexed runs
        QVERIFY(!index.anyContains("xyz"));
        QVERIFY(index.anyContains("")); // the empty text is in every entry
        // An index with no entries finds nothing, even for the empty needle.
        QVERIFY(!ContainmentIndex().anyContains(""));
        index.add("/new/ü.wav");
        // Entries added later with non-ASCII characters are searchable too.
        QVERIFY(index.anyContains("/new/ü"));
    }
};

QTEST_GUILESS_MAIN(TestContainmentIndex)
#include "test_containment_index.moc"
