/*
 * Tests CommandLine::parse on lists of argument bytes. Relative names are made absolute against a
 * given working folder while keeping their raw bytes. Qt's own options are skipped. --help,
 * --version or an unknown option decide the action even beside files. The helper parse() builds an
 * argv with a program name in front. bytesOf() turns the QString results back into bytes through
 * core::fileNames::toBytes, so every comparison is made on bytes.
 */
#include "app/CommandLine.h"
#include "core/FileNameBytes.h"

#include <QDir>
#include <QTest>

#include <vector>

using namespace tf;
using tf::app::CommandLine;

namespace {

CommandLine parse(const QList<QByteArray>& args, const QByteArray& workingFolder)
{
    // argv[0] is a program name as in main(); the "none" row shows that it never comes out as a
    // file.
    std::vector<const char*> argv{"tunefold"};
    // The pointers point into the buffers of args, which stay alive for the whole parse call.
    for (const QByteArray& a : args)
        argv.push_back(a.constData());
    return CommandLine::parse(int(argv.size()), argv.data(), workingFolder);
}

QList<QByteArray> bytesOf(const QStringList& names)
{
    QList<QByteArray> bytes;
    for (const QString& n : names)
        bytes.append(core::fileNames::toBytes(n));
    return bytes;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // File names come out absolute, with the very bytes they were given.
    void filesAreNamedAbsolutely_data()
    {
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QList<QByteArray>>("files");
        const QByteArray music = "/home/u/Music";
        QTest::newRow("none") << QList<QByteArray>{} << music << QList<QByteArray>{};
        QTest::newRow("relative and absolute")
            << QList<QByteArray>{"a.mp3", "/srv/b.wav", "sub/c.klt"} << music
            << QList<QByteArray>{"/home/u/Music/a.mp3", "/srv/b.wav", "/home/u/Music/sub/c.klt"};
        // Single dot parts and doubled separators are dropped, but a .. part stays:
        // x//./y/../b.wav becomes /home/u/Music/x/y/../b.wav, and //srv///c.mp3 folds to
        // /srv/c.mp3.
        QTest::newRow("dot parts and doubled separators")
            << QList<QByteArray>{"./a.mp3", "x//./y/../b.wav", "//srv///c.mp3"} << music
            << QList<QByteArray>{"/home/u/Music/a.mp3", "/home/u/Music/x/y/../b.wav", "/srv/c.mp3"};
        QTest::newRow("spaces, quotes, line breaks")
            << QList<QByteArray>{"it's \"one\", two.mp3", "line\nbreak.wav"} << music
            << QList<QByteArray>{"/home/u/Music/it's \"one\", two.mp3", "/home/u/Music/line\nbreak.wav"};
        // Bytes that are not UTF-8, in an argument or in the working folder, must come back
        // unchanged after parsing and toBytes.
        QTest::newRow("not UTF-8, in the name and the folder")
            << QList<QByteArray>{"m\xe9lodie.wav", "\xff.mp3"} << QByteArray("/home/u/M\xfcsik")
            << QList<QByteArray>{"/home/u/M\xfcsik/m\xe9lodie.wav", "/home/u/M\xfcsik/\xff.mp3"};
        // -platform takes the next argument, so xcb is no file either; --style=Fusion and -reverse
        // stand alone.
        QTest::newRow("Qt's options are no files")
            << QList<QByteArray>{"-platform", "xcb", "a.mp3", "--style=Fusion", "-reverse", "b.mp3"} << music
            << QList<QByteArray>{"/home/u/Music/a.mp3", "/home/u/Music/b.mp3"};
        // A lone - is a file name. -- is consumed and turns everything after it, even -a.mp3 and
        // --help, into file names, so the action stays Run.
        QTest::newRow("after --, and a lone -")
            << QList<QByteArray>{"-", "--", "-a.mp3", "--help"} << music
            << QList<QByteArray>{"/home/u/Music/-", "/home/u/Music/-a.mp3", "/home/u/Music/--help"};
        // With a working folder that cannot be reached, relative names are left out entirely while
        // absolute ones still pass.
        QTest::newRow("no working folder: relative names left out")
            << QList<QByteArray>{"a.mp3", "/srv/b.wav"} << QByteArray("(unreachable)")
            << QList<QByteArray>{"/srv/b.wav"};
    }
    void filesAreNamedAbsolutely()
    {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, folder);
        QFETCH(QList<QByteArray>, files);
        const CommandLine line = parse(args, folder);
        // Every row, including the one with --help after --, must leave the action at Run.
        QCOMPARE(line.action(), CommandLine::Action::Run);
        QCOMPARE(bytesOf(line.files()), files);
    }

    void relativeNamesStartInTheProcessFolder()
    {
        // An empty working folder makes relative names start in QDir::currentPath().
        const CommandLine line = parse({"a.mp3"}, {});
        QCOMPARE(line.files(), QStringList{QDir::currentPath() + "/a.mp3"});
    }

    void optionsStillAnswerBesideFiles()
    {
        // Options that follow a file still decide the action. The unknown one is named in
        // problem(), and the help text shows the [FILE]... usage.
        QCOMPARE(parse({"a.mp3", "--help"}, "/m").action(), CommandLine::Action::Help);
        QCOMPARE(parse({"a.mp3", "--version"}, "/m").action(), CommandLine::Action::Version);
        const CommandLine unknown = parse({"a.mp3", "--frobnicate"}, "/m");
        QCOMPARE(unknown.action(), CommandLine::Action::Unknown);
        QVERIFY(unknown.problem().contains("--frobnicate"));
        QVERIFY(CommandLine::helpText().contains("[FILE]..."));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
