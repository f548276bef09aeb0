#include "cli/ConvertCommand.h"

#include "cli/BatchDriver.h"
#include "cli/Console.h"
#include "cli/InputCollector.h"
#include "cli/StopSignals.h"
#include "cli/StreamReader.h"
#include "cli/UsageError.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "conversion/ConversionKind.h"
#include "conversion/EncodingSettings.h"
#include "conversion/FilesAtOnce.h"
#include "core/FileAccess.h"
#include "platform/AudioOutput.h"
#include "platform/IniSettingsStore.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tf::cli {

namespace {

// The settings are those of the desktop program, stored under its name.
const QString kSettingsName = QStringLiteral("tunefold");

// The file the settings are read from, for a message about it.
QString settingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kSettingsName).fileName();
}

QString bitrateList()
{
    QStringList values;
    for (int row = 1; row <= conversion::EncodingSettings::kBitrateRows; ++row)
        values << QString::number(conversion::EncodingSettings::bitrateOfRow(row) / 1000);
    return values.join(QLatin1Char(' '));
}

// The kind of conversion of a direction, converting with components of the command line's
// own: they play nothing.
conversion::ConversionKind kindOf(ConvertCommand::Direction direction)
{
    if (direction == ConvertCommand::Direction::Encode)
        return conversion::ConversionKind::encoding([] { return std::make_unique<codec::Mp3Encoder>(); });
    return conversion::ConversionKind::decoding(
        [] { return std::make_unique<codec::Mp3Player>(platform::silentAudioOutputFactory()); });
}

} // namespace

ConvertCommand::ConvertCommand(Direction direction, Console& console, StopSignals& stop)
    : direction_(direction), kind_(kindOf(direction)), console_(console), stop_(stop)
{
}

QString ConvertCommand::name() const
{
    return direction_ == Direction::Encode ? QStringLiteral("encode") : QStringLiteral("decode");
}

QString ConvertCommand::helpText() const
{
    const bool encode = direction_ == Direction::Encode;
    QString text = QStringLiteral("Usage: tunefold-cli %1 [OPTION]... INPUT...\n").arg(name());
    text += encode ? QStringLiteral(
                         "Encode WAV files to MP3 files (CBR, LAME info frame), as the Encode button does.\n")
                   : QStringLiteral("Decode MP3 files to 16-bit WAV files, as the Decode button does.\n");
    text += QStringLiteral(
                "\nINPUT is a file, a folder (its .%1 files), a project file (.klt or .m3u: its entries)\n"
                "or - (%3 audio on standard input). Each output lies beside its input, named as the\n"
                "input without its last four characters plus .%2, and appears only when complete and\n"
                "checked; an existing file of that name is replaced. The output of - goes to standard\n"
                "output (which must not be a terminal unless -o - is given).\n\n")
                .arg(kind_.inputExtension, kind_.outputExtension.mid(1), kind_.inputExtension.toUpper());
    if (encode)
        text += QStringLiteral(
                    "  -b, --bitrate KBITS    bitrate in kbit/s: %1\n"
                    "                         (default: the program's settings)\n"
                    "  -r, --rate KHZ         sample rate: 22 or 44 (default: the program's settings)\n")
                    .arg(bitrateList());
    text += QStringLiteral(
                "  -o, --output-dir DIR   write the outputs into DIR instead; - writes the one INPUT's\n"
                "                         output to standard output once it is converted and checked\n"
                "  -n, --no-clobber       keep an existing output (reported skipped), also one that\n"
                "                         appears while the file is converted\n"
                "  -j, --jobs N           files converted at once (default: %1)\n"
                "  -R, --recursive        take a folder's subfolders too\n"
                "  -T, --files-from FILE  take the INPUTs listed in FILE, one a line (- for standard\n"
                "                         input)\n"
                "  -0, --null             the names in --files-from are NUL-separated\n"
                "      --dry-run          tell what would be written, replaced, skipped or refused;\n"
                "                         touch nothing\n"
                "  -q, --quiet            print only failures\n"
                "      --json             one JSON object a file, then a summary\n"
                "  -h, --help             show this help and exit\n\n"
                "Each file's end prints one line: '%2 IN -> OUT', 'skipped IN: reason' or\n"
                "'failed IN: reason'; a missing, refused or failed input is also told on standard\n"
                "error, --quiet or not. Exit status: 0 done, 1 a file failed or was missing (or\n"
                "standard output could not be written), 2 usage error or refused batch, 130 after\n"
                "Ctrl+C (143 after SIGTERM, 129 after SIGHUP), 141 when the reader of standard output\n"
                "has gone.\n")
                .arg(conversion::filesAtOnceOnThisMachine())
                .arg(kind_.doneWord);
    return text;
}

int ConvertCommand::run(const QStringList& arguments)
{
    const bool encode = direction_ == Direction::Encode;
    const QLatin1String dash("-");
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption bitrateOption({QStringLiteral("b"), QStringLiteral("bitrate")}, QString(),
                                           QStringLiteral("KBITS"));
    const QCommandLineOption rateOption({QStringLiteral("r"), QStringLiteral("rate")}, QString(),
                                        QStringLiteral("KHZ"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output-dir")}, QString(),
                                          QStringLiteral("DIR"));
    const QCommandLineOption noClobberOption(QStringList{QStringLiteral("n"), QStringLiteral("no-clobber")});
    const QCommandLineOption jobsOption({QStringLiteral("j"), QStringLiteral("jobs")}, QString(),
                                        QStringLiteral("N"));
    const QCommandLineOption recursiveOption(QStringList{QStringLiteral("R"), QStringLiteral("recursive")});
    const QCommandLineOption filesFromOption({QStringLiteral("T"), QStringLiteral("files-from")}, QString(),
                                             QStringLiteral("FILE"));
    const QCommandLineOption nullOption(QStringList{QStringLiteral("0"), QStringLiteral("null")});
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"));
    const QCommandLineOption quietOption(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    if (encode)
        parser.addOptions({bitrateOption, rateOption});
    parser.addOptions({outputOption, noClobberOption, jobsOption, recursiveOption, filesFromOption,
                       nullOption, dryRunOption, quietOption, jsonOption, helpOption});
    if (!parser.parse(QStringList{QStringLiteral("tunefold-cli")} + arguments))
        return UsageError(name(), parser.errorText()).report(console_);
    if (parser.isSet(helpOption)) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    console_.setJson(parser.isSet(jsonOption));
    console_.setQuiet(parser.isSet(quietOption));

    // The settings as the window's run reads them; options given hold for this run only.
    BatchDriver::Options options;
    options.command = name();
    options.dryRun = parser.isSet(dryRunOption);
    codec::EncoderSettings& settings = options.settings;
    if (encode) {
        if (parser.isSet(bitrateOption)) {
            const QString value = parser.value(bitrateOption);
            std::optional<qint32> bitrate;
            for (int row = 1; row <= conversion::EncodingSettings::kBitrateRows; ++row) {
                if (value == QString::number(conversion::EncodingSettings::bitrateOfRow(row) / 1000))
                    bitrate = conversion::EncodingSettings::bitrateOfRow(row);
            }
            if (!bitrate)
                return UsageError(name(), QStringLiteral("invalid --bitrate '%1'; valid values: %2")
                                              .arg(value, bitrateList()))
                    .report(console_);
            settings.bitrate = bitrate;
        }
        if (parser.isSet(rateOption)) {
            const QString value = parser.value(rateOption);
            if (value != QLatin1String("22") && value != QLatin1String("44"))
                return UsageError(name(),
                                  QStringLiteral("invalid --rate '%1'; valid values: 22 44").arg(value))
                    .report(console_);
            settings.sampleRateHz = conversion::EncodingSettings::outputRateOfRow(
                value == QLatin1String("22") ? conversion::EncodingSettings::kHalfRateRow
                                             : conversion::EncodingSettings::kFullRateRow);
        }
        // Only what no option gives is read from the store, so that a stored value that is
        // no number stands in the way only of the setting it is for.
        platform::IniSettingsStore store;
        conversion::EncodingSettings stored(store, kSettingsName);
        using Stored = conversion::EncodingSettings::Stored;
        const auto unreadable = [&](const char* what, const char* option) {
            console_.error(
                QStringLiteral("tunefold-cli %1: the stored %2 in %3 is not a number; give %4, or "
                               "mend or remove that file")
                    .arg(name(), QLatin1String(what), Console::shown(settingsFile()), QLatin1String(option)));
            return 1;
        };
        if (!settings.bitrate) {
            const Stored bitrate = stored.readBitrate(conversion::EncodingSettings::OnMissing::Leave);
            if (bitrate.kind == Stored::Kind::NotNumber)
                return unreadable("bitrate", "--bitrate");
            if (bitrate.kind == Stored::Kind::Row)
                settings.bitrate = conversion::EncodingSettings::bitrateOfRow(bitrate.row);
        }
        if (!settings.sampleRateHz) {
            const Stored rate = stored.readSampleRate(conversion::EncodingSettings::OnMissing::Leave);
            if (rate.kind == Stored::Kind::NotNumber)
                return unreadable("sample rate", "--rate");
            if (rate.kind == Stored::Kind::Row)
                settings.sampleRateHz = conversion::EncodingSettings::outputRateOfRow(rate.row);
        }
    }

    options.noClobber = parser.isSet(noClobberOption);
    options.jobs = conversion::filesAtOnceOnThisMachine();
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        options.jobs = parser.value(jobsOption).toInt(&ok);
        if (!ok || options.jobs < 1 || options.jobs > 256)
            return UsageError(name(), QStringLiteral("invalid --jobs '%1'; give a number from 1 to 256")
                                          .arg(parser.value(jobsOption)))
                .report(console_);
    }
    const QStringList positional = parser.positionalArguments();
    const QStringList listFiles = parser.values(filesFromOption);
    const bool audioIn = positional.contains(dash);
    options.toStandardOutput = audioIn || parser.value(outputOption) == dash;
    if (positional.count(dash) > 1 || listFiles.count(dash) > 1)
        return UsageError(name(), QStringLiteral("standard input (-) is named more than once"))
            .report(console_);
    if (audioIn && listFiles.contains(dash))
        return UsageError(name(),
                          QStringLiteral("standard input cannot be both audio (-) and a list of names "
                                         "(--files-from -)"))
            .report(console_);
    if (parser.isSet(outputOption) && !options.toStandardOutput) {
        options.outputFolder = parser.value(outputOption);
        if (!core::files::factsOf(options.outputFolder).isDir)
            return UsageError(name(), QStringLiteral("--output-dir '%1' is not a folder")
                                          .arg(Console::shown(options.outputFolder)))
                .report(console_);
    }
    if (audioIn && parser.isSet(outputOption) && parser.value(outputOption) != dash)
        return UsageError(name(),
                          QStringLiteral("the output of - goes to standard output; give -o - or no -o"))
            .report(console_);
    if (positional.isEmpty() && listFiles.isEmpty())
        return UsageError(name(), QStringLiteral("no INPUT given")).report(console_);
    if (options.toStandardOutput && (positional.size() != 1 || !listFiles.isEmpty()))
        return UsageError(name(), QStringLiteral("standard output takes the output of one INPUT"))
            .report(console_);
    if (options.toStandardOutput && parser.value(outputOption) != dash && ::isatty(STDOUT_FILENO) == 1)
        return UsageError(name(),
                          QStringLiteral("standard output is a terminal; redirect it, or give -o - to "
                                         "write the audio there anyway"))
            .report(console_);
    if (options.toStandardOutput) {
        // The audio has standard output to itself.
        console_.sendResultsToErrorStream();
        options.jobs = 1;
    }

    InputCollector inputs(kind_.inputExtension, parser.isSet(recursiveOption));
    bool inputFailed = false;
    for (const QString& list : listFiles) {
        const QString shownList = list == dash ? QStringLiteral("standard input") : Console::shown(list);
        QFile file;
        int fd = STDIN_FILENO;
        if (list != dash) {
            if (const core::Result<> opened = core::files::open(file, list, QIODevice::ReadOnly); !opened) {
                console_.error(
                    QStringLiteral("tunefold-cli %1: %2: %3").arg(name(), shownList, opened.reason()));
                inputFailed = true;
                continue;
            }
            fd = file.handle();
        }
        const core::Result<core::Failure, QByteArray> read = StreamReader::readAll(fd, stop_);
        if (stop_.received())
            return stop_.exitCode();
        if (!read) {
            console_.error(QStringLiteral("tunefold-cli %1: %2 cannot be read: %3")
                               .arg(name(), shownList, read.reason()));
            inputFailed = true;
            continue;
        }
        for (const auto& [entry, reason] : inputs.addList(read.value(), parser.isSet(nullOption))) {
            console_.error(
                QStringLiteral("tunefold-cli %1: %2: %3").arg(name(), Console::shown(entry), reason));
            inputFailed = true;
        }
    }
    for (const QString& argument : positional) {
        if (const core::Result<> added = inputs.add(argument); !added) {
            console_.error(QStringLiteral("tunefold-cli %1: %2: %3")
                               .arg(name(), Console::shown(argument), added.reason()));
            inputFailed = true;
        }
    }
    if (options.toStandardOutput && inputs.entries().size() != 1)
        return UsageError(name(), QStringLiteral("standard output takes the output of one file"))
            .report(console_);

    // Audio on standard input is read whole first: the codecs read their input by random access.
    int spooled = -1;
    if (audioIn && !options.dryRun) {
        const core::Result<core::Failure, int> spool = StreamReader::spool(STDIN_FILENO, stop_);
        if (stop_.received())
            return stop_.exitCode();
        if (!spool) {
            console_.error(QStringLiteral("tunefold-cli %1: standard input cannot be read: %2")
                               .arg(name(), spool.reason()));
            return 1;
        }
        spooled = spool.value();
        options.standardInputPath = QStringLiteral("/proc/self/fd/") + QString::number(spooled);
    }

    BatchDriver driver(console_, stop_, kind_, options);
    const int code = driver.run(inputs.entries());
    if (spooled >= 0)
        ::close(spooled);
    return code == 0 && inputFailed ? 1 : code;
}

} // namespace tf::cli
