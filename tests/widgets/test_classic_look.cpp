/*
 * Checks the conversion from twips to pixels at 15 twips per pixel: each value goes to the nearest
 * whole pixel, symmetrically about zero. Because 15 is odd, no whole number of twips lies exactly
 * halfway between two pixels, so no tie rule is needed. The rect, point and size helpers convert
 * each coordinate on its own, and rect can be evaluated at compile time.
 */
#include "widgets/ClassicLook.h"

#include <QTest>

namespace twips = tf::widgets::twips;

class TestClassicLook : public QObject
{
    Q_OBJECT
private slots:
    // Twips become the nearest whole pixel, on either side of zero (the toolbar's top line
    // starts 120 twips left of the window).
    void twipsRoundToTheNearestPixel_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("just under half a pixel") << 7 << 0;
        QTest::newRow("just over half a pixel") << 8 << 1;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("1.47 pixels") << 22 << 1;
        QTest::newRow("1.53 pixels") << 23 << 2;
        // 7935 / 15 is exactly 529, with no rounding.
        QTest::newRow("a design width") << 7935 << 529;
        QTest::newRow("negative, under half") << -7 << 0;
        QTest::newRow("negative, over half") << -8 << -1;
        QTest::newRow("negative whole") << -120 << -8;
        // -128 / 15 is -8.53, which goes to -9 and not -8, so negative values are not truncated
        // toward zero.
        QTest::newRow("negative, 8.53 pixels") << -128 << -9;
    }
    void twipsRoundToTheNearestPixel()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(twips::px(twips), pixels);
    }

    void rectConvertsEachEdgeAlike()
    {
        // static_assert proves rect is usable in a constant expression; 150, 600, 7935 and 780
        // twips divide to 10, 40, 529 and 52 pixels.
        static_assert(twips::rect(150, 600, 7935, 780) == QRect(10, 40, 529, 52));
        // Width and height are rounded from their own twips: x 8 becomes 1 and width 23 becomes 2,
        // although the right edge at 31 twips (2.07 px) would give a width of 1; a height of 7
        // twips becomes 0.
        QCOMPARE(twips::rect(8, 22, 23, 7), QRect(1, 1, 2, 0));
        QCOMPARE(twips::point(-8, 8), QPoint(-1, 1));
        // 2970 / 15 = 198 and 3945 / 15 = 263.
        QCOMPARE(twips::size(2970, 3945), QSize(198, 263));
    }
};

QTEST_MAIN(TestClassicLook)
#include "test_classic_look.moc"
