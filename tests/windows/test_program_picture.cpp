#include "windows/picture/ProgramPicture.h"

#include <QTest>

using namespace tf;
using namespace tf::windows;

class TestProgramPicture : public QObject
{
    Q_OBJECT
private slots:
    // At every icon size, down to 16 px, the staff's five lines stay apart from each other and
    // from the tile, and the corners outside the rounded tile stay transparent.
    void staffLinesStayApartAtEverySize()
    {
        for (int size : ProgramPicture::kIconSizes) {
            const QImage picture = ProgramPicture::image(size);
            QCOMPARE(picture.size(), QSize(size, size));
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(picture.pixel(size - 1, size - 1)), 0);
            QCOMPARE(qAlpha(picture.pixel(size / 2, size / 2)), 255);

            // A column through the staff, left of the note: count the runs of light rows.
            const int x = size / 16 + size * 8 / 100 + 1;
            int lines = 0;
            bool inLine = false;
            for (int y = 0; y < size; ++y) {
                const bool light = qRed(picture.pixel(x, y)) > 100;
                lines += light && !inLine;
                inLine = light;
            }
            QVERIFY2(lines == 5, qPrintable(QString("%1 px: %2 lines").arg(size).arg(lines)));
        }
    }
};

QTEST_MAIN(TestProgramPicture)
#include "test_program_picture.moc"
