/*
 * Checks choosePlatform, which runs before any application object exists and sets QT_QPA_PLATFORM.
 * An unset or empty value becomes "xcb;wayland", so X11 is tried first and Wayland after it. Any
 * value the user set, whether a single platform or a list, is left unchanged.
 */
#include "platform/PlatformChoice.h"

#include <QTest>

// The platform is chosen before any application object exists, so this test has none either.
class TestPlatformChoice : public QObject
{
    Q_OBJECT
private slots:
    void userChoiceIsKeptOtherwiseX11First_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("unset") << false << QByteArray() << QByteArray("xcb;wayland");
        // An empty value is set but is treated like an unset one.
        QTest::newRow("empty") << true << QByteArray() << QByteArray("xcb;wayland");
        QTest::newRow("wayland") << true << QByteArray("wayland") << QByteArray("wayland");
        QTest::newRow("xcb") << true << QByteArray("xcb") << QByteArray("xcb");
        QTest::newRow("a list") << true << QByteArray("wayland;xcb") << QByteArray("wayland;xcb");
    }

    void userChoiceIsKeptOtherwiseX11First()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        if (set)
            qputenv("QT_QPA_PLATFORM", before);
        else
            qunsetenv("QT_QPA_PLATFORM");
        // Reads and writes only the environment variable, so no application object is needed.
        tf::platform::choosePlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), after);
    }
};

QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "test_platform_choice.moc"
