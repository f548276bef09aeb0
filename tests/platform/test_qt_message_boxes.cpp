// The message boxes as the user sees them: a box with details keeps its message and offers the
// details behind "Show Details...", a file name that is not UTF-8 shown there as the project
// list shows it.
#include "platform/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using tf::platform::MsgIcon;
using tf::platform::QtMessageBoxes;

class TestQtMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void detailsAreOfferedBelowTheMessage_data()
    {
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("shownDetails");
        const QString plain =
            QStringLiteral("/music/song one.wav: the folder cannot be written: Read-only file system");
        QTest::newRow("plain") << plain << plain;
        // A file name may hold a line break, quotes, and bytes that are no UTF-8 (carried as
        // lone surrogates, shown as \xHH).
        QTest::newRow("odd name") << QStringLiteral("/music/a\n\"b\"") + QChar(0xDC80) + QChar(0xDCE9) +
                                         QStringLiteral(".mp3: No space left on device")
                                  << QStringLiteral("/music/a\n\"b\"\\x80\\xE9.mp3: No space left on device");
    }
    void detailsAreOfferedBelowTheMessage()
    {
        QFETCH(QString, details);
        QFETCH(QString, shownDetails);
        const QString text = QStringLiteral("An error occurred. The encoding process has been stopped.");
        QString seenText, seenTitle, seenDetails;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons seenButtons;
        QTimer::singleShot(0, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    seenText = box->text();
                    seenTitle = box->windowTitle();
                    seenDetails = box->detailedText();
                    seenIcon = box->icon();
                    seenButtons = box->standardButtons();
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        QtMessageBoxes().showWithDetails(text, details, QStringLiteral("Kaltun Tunefold 1.6"),
                                         MsgIcon::Critical);
        QCOMPARE(seenText, text);
        QCOMPARE(seenTitle, QStringLiteral("Kaltun Tunefold 1.6"));
        QCOMPARE(seenDetails, shownDetails);
        QCOMPARE(seenIcon, QMessageBox::Critical);
        QCOMPARE(seenButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
};

QTEST_MAIN(TestQtMessageBoxes)
#include "test_qt_message_boxes.moc"
