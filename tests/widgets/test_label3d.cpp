/*
 * Exercises a control drawn as two overlapping labels, a back one and a front one, one of which is
 * moved 15 twips (one pixel) along each axis as set by a phase of 0 to 3. The tests cover the
 * layout for each phase and a phase kept as a single byte. They also cover the 100-twip minimum
 * size and setters that reach the front label and emit propertyChanged with the property's name.
 * Other tests save and load a property map that holds only values differing from the defaults,
 * including enum values outside the named ones. The last test checks that clicks raise events only
 * from the front label, and none after 3D is turned off.
 */
#include "widgets/Label3D.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using tf::widgets::Label3D;

class TestLabel3D : public QObject
{
    Q_OBJECT
private slots:
    // The phase picks which label takes the 15-twip offset on each axis: phase 0 puts the back
    // label at (15,15), phase 3 the front one, and phases 1 and 2 split x and y between them.
    void layoutByPhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QPoint>("back");
        QTest::addColumn<QPoint>("front");
        QTest::newRow("0") << 0 << QPoint(15, 15) << QPoint(0, 0);
        QTest::newRow("1") << 1 << QPoint(0, 15) << QPoint(15, 0);
        QTest::newRow("2") << 2 << QPoint(15, 0) << QPoint(0, 15);
        QTest::newRow("3") << 3 << QPoint(0, 0) << QPoint(15, 15);
    }
    void layoutByPhase()
    {
        QFETCH(int, phase);
        QFETCH(QPoint, back);
        QFETCH(QPoint, front);
        QWidget host;
        Label3D l(&host);
        l.setGeometryTwips(0, 0, 1500, 300);
        l.setPhase(phase);
        QCOMPARE(l.backLabelPosTwips(), back);
        QCOMPARE(l.frontLabelPosTwips(), front);
        // Pixel positions are the twip positions divided by 15, so (15,15) twips is (1,1) pixel.
        QCOMPARE(l.backLabel()->pos(), back / 15);
        QCOMPARE(l.frontLabel()->pos(), front / 15);
        QCOMPARE(l.backLabel()->size(), l.size()); // both labels as large as the control
    }

    // Phases above 3 are stored, but the labels stay where the last named phase, here 3, put them.
    void otherPhasesLeaveLabelsAndStoreAByte()
    {
        QWidget host;
        Label3D l(&host);
        l.setPhase(3);
        l.setPhase(7);
        QCOMPARE(l.phase(), 7);
        QCOMPARE(l.backLabelPosTwips(), QPoint(0, 0));
        QCOMPARE(l.frontLabelPosTwips(), QPoint(15, 15));
        l.setPhase(256 + 1); // one unsigned byte is kept
        // 257 reads back as 1, so the value wraps to its low byte rather than being clamped to
        // 255.
        QCOMPARE(l.phase(), 1);
    }

    // A 50 × 50 twip request is raised to 100 on each side.
    void smallSizeGrowsTo100Twips()
    {
        QWidget host;
        Label3D l(&host);
        l.setGeometryTwips(0, 0, 50, 50);
        QCOMPARE(l.widthTwips(), 100);
        QCOMPARE(l.heightTwips(), 100);
    }

    void propertiesReadFromTheRightLabelAndNotify()
    {
        QWidget host;
        Label3D l(&host);
        // Each of the three setters below emits once; the first signal carries the name "Caption".
        QSignalSpy spy(&l, &Label3D::propertyChanged);
        l.setCaption("Clock");
        l.setForeColor2(0x800000);
        l.setAlignment(Label3D::TextAlignment::Center);
        QCOMPARE(l.caption(), QString("Clock"));
        QCOMPARE(l.frontLabel()->text(), QString("Clock"));
        QCOMPARE(l.foreColor2(), quint32(0x800000));
        // 0x800000 is read with its low byte as red, so it becomes red 0, green 0, blue 128.
        QCOMPARE(l.frontLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(l.alignment(), Label3D::TextAlignment::Center);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QString("Caption"));
    }

    void savedSettingsRoundTripWithDefaults()
    {
        QWidget host;
        // A fixed host font, because font3D defaults to the host's font, as the last check below
        // shows.
        host.setFont(QFont("Arial", 8));
        Label3D fresh(&host);
        // A fresh control stores only what differs from the defaults.
        const QVariantMap freshBag = fresh.writeProperties();
        QVERIFY(!freshBag.contains("Caption"));
        QVERIFY(!freshBag.contains("Phase"));
        QVERIFY(!freshBag.contains("BackColor"));

        Label3D a(&host);
        // An empty caption differs from the default "Label3D", so it must be written even though
        // it is empty.
        a.setCaption("");
        a.setPhase(2);
        a.setForeColor1(0xFFFFFF);
        a.setForeColor2(0x800000);
        a.setBorderStyle(Label3D::BorderStyle::FixedSingle);
        a.setEnabled3D(false);
        const QVariantMap bag = a.writeProperties();
        QCOMPARE(bag.value("Caption").toString(), QString("")); // "" differs from "Label3D"

        Label3D b(&host);
        b.readProperties(bag);
        QCOMPARE(b.caption(), QString(""));
        QCOMPARE(b.phase(), 2);
        QCOMPARE(b.backLabelPosTwips(), QPoint(15, 0));
        QCOMPARE(b.foreColor1(), quint32(0xFFFFFF));
        QCOMPARE(b.foreColor2(), quint32(0x800000));
        QCOMPARE(b.borderStyle(), Label3D::BorderStyle::FixedSingle);
        QVERIFY(!b.isEnabled3D());
        // Writing after reading gives the same map, so every saved value survives a round trip.
        QCOMPARE(b.writeProperties(), bag);

        Label3D c(&host);
        c.readProperties({}); // every missing value reads as its default
        QCOMPARE(c.caption(), QString("Label3D"));
        QCOMPARE(c.foreColor2(), quint32(0xFFFFFF));
        QCOMPARE(c.font3D(), host.font());
    }

    // Saved alignment and border values outside the named ones are kept as they were read
    // (the caption shows left-aligned, with no frame).
    void unnamedSavedValuesSurviveARoundTrip()
    {
        QWidget host;
        Label3D l(&host);
        // 5 and 3 fall outside the named alignment and border style values.
        const QVariantMap bag{{"Alignment", 5}, {"BorderStyle", 3}};
        l.readProperties(bag);
        QCOMPARE(l.frontLabel()->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(l.frontLabel()->frameShape(), QFrame::NoFrame);
        const QVariantMap written = l.writeProperties();
        QCOMPARE(written.value("Alignment"), QVariant(5));
        QCOMPARE(written.value("BorderStyle"), QVariant(3));
    }

    void onlyTheFrontLabelRaisesEvents()
    {
        QWidget host;
        host.resize(200, 100);
        Label3D l(&host);
        l.setGeometryTwips(0, 0, 1500, 600);
        l.setPhase(3); // front label moved 1 px right and down: the top-left strip is back-only
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy clicks(&l, &Label3D::clicked);
        QSignalSpy downs(&l, &Label3D::mousePressed);
        // Point (0,0) of the control lies in the strip only the back label covers once the front
        // label is shifted.
        QTest::mouseClick(&l, Qt::LeftButton, {}, QPoint(0, 0));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(downs.count(), 0);
        QTest::mouseClick(l.frontLabel(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(downs.count(), 1);
        // With 3D off, a click on the front label no longer raises clicked.
        l.setEnabled3D(false);
        QTest::mouseClick(l.frontLabel(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
    }
};

QTEST_MAIN(TestLabel3D)
#include "test_label3d.moc"
