#include "cli/ConvertCommand.h"

#include "cli/BatchDriver.h"
#include "cli/Console.h"
#include "cli/InputCollector.h"
#include "cli/UsageError.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "conversion/ConversionKind.h"
#include "conversion/EncodingSettings.h"
#include "conversion/FilesAtOnce.h"
#include "platform/AudioOutput.h"
#include "platform/IniSettingsStore.h"
#include "tags/TagCarrier.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace tf::cli {

namespace {

// The settings are those of the desktop program, stored under its name.
const QString kSettingsName = QStringLiteral("tunefold");

QString bitrateList()
{
    QStringList values;
    for (int row = 1; row <= conversion::EncodingSettings::kBitrateRows; ++row)
        values << QString::number(conversion::EncodingSettings::bitrateOfRow(row) / 1000);
    return values.join(QLatin1Char(' '));
}

// The kind of conversion of a direction, converting with components of the command line's
// own: they play nothing. The tags of each input go into its output unless carryTags is false.
conversion::ConversionKind kindOf(ConvertCommand::Direction direction, bool carryTags = true)
{
    if (direction == ConvertCommand::Direction::Encode)
        return conversion::ConversionKind::encoding([] { return std::make_unique<codec::Mp3Encoder>(); },
                                                    carryTags ? &tags::TagCarrier::intoMp3 : nullptr);
    return conversion::ConversionKind::decoding(
        [] { return std::make_unique<codec::Mp3Player>(platform::silentAudioOutputFactory()); },
        carryTags ? &tags::TagCarrier::intoWav : nullptr);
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
                "or - (paths on standard input, one a line). Each output lies beside its input, named\n"
                "as the input without its last four characters plus .%2, and appears only when complete\n"
                "and checked; an existing file of that name is replaced.\n\n")
                .arg(kind_.inputExtension, kind_.outputExtension.mid(1));
    if (encode)
        text += QStringLiteral(
                    "  -b, --bitrate KBITS    bitrate in kbit/s: %1\n"
                    "                         (default: the program's settings)\n"
                    "  -r, --rate KHZ         sample rate: 22 or 44 (default: the program's settings)\n")
                    .arg(bitrateList());
    text +=
        QStringLiteral("  -o, --output-dir DIR   write the outputs into DIR instead\n"
                       "  -n, --no-clobber       keep an existing output (reported skipped)\n"
                       "  -j, --jobs N           files converted at once (default: %1)\n"
                       "  -R, --recursive        take a folder's subfolders too\n"
                       "  -0, --null             paths on standard input are NUL-separated\n"
                       "      --no-tags          leave the input's tags out of the output\n"
                       "  -q, --quiet            print only failures\n"
                       "      --json             one JSON object a file, then a summary\n"
                       "  -h, --help             show this help and exit\n\n"
                       "Each file's end prints one line: '%2 IN -> OUT', 'skipped IN: reason' or\n"
                       "'failed IN: reason'. Exit status: 0 done, 1 a file failed or was missing, 2 usage\n"
                       "error or refused batch, 130 after Ctrl+C (143 after SIGTERM).\n")
            .arg(conversion::filesAtOnceOnThisMachine())
            .arg(kind_.doneWord);
    return text;
}

int ConvertCommand::run(const QStringList& arguments)
{
    const bool encode = direction_ == Direction::Encode;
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
    const QCommandLineOption nullOption(QStringList{QStringLiteral("0"), QStringLiteral("null")});
    const QCommandLineOption quietOption(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption noTagsOption(QStringLiteral("no-tags"));
    parser.addOption(noTagsOption);
    if (encode)
        parser.addOptions({bitrateOption, rateOption});
    parser.addOptions({outputOption, noClobberOption, jobsOption, recursiveOption, nullOption, quietOption,
                       jsonOption, helpOption});
    if (!parser.parse(QStringList{QStringLiteral("tunefold-cli")} + arguments))
        return UsageError(name(), parser.errorText()).report(console_);
    if (parser.isSet(helpOption)) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    console_.setJson(parser.isSet(jsonOption));
    console_.setQuiet(parser.isSet(quietOption));
    if (parser.isSet(noTagsOption))
        kind_ = kindOf(direction_, false);

    // The settings as the window's run reads them; options given hold for this run only.
    BatchDriver::Options options;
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
        platform::IniSettingsStore store;
        conversion::EncodingSettings stored(store, kSettingsName);
        codec::EncoderSettings fromStore;
        if (const core::Result<> read =
                stored.readInto(fromStore, conversion::EncodingSettings::OnMissing::Leave);
            !read && (!settings.bitrate || !settings.sampleRateHz)) {
            console_.error(QStringLiteral("tunefold-cli %1: %2").arg(name(), read.reason()));
            return 1;
        }
        if (!settings.bitrate)
            settings.bitrate = fromStore.bitrate;
        if (!settings.sampleRateHz)
            settings.sampleRateHz = fromStore.sampleRateHz;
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
    if (parser.isSet(outputOption)) {
        options.outputFolder = parser.value(outputOption);
        if (!QFileInfo(options.outputFolder).isDir())
            return UsageError(name(),
                              QStringLiteral("--output-dir '%1' is not a folder").arg(options.outputFolder))
                .report(console_);
    }
    if (parser.positionalArguments().isEmpty())
        return UsageError(name(), QStringLiteral("no INPUT given")).report(console_);

    InputCollector inputs(kind_.inputExtension, parser.isSet(recursiveOption), parser.isSet(nullOption));
    bool inputFailed = false;
    for (const QString& argument : parser.positionalArguments()) {
        if (const core::Result<> added = inputs.add(argument); !added) {
            console_.error(QStringLiteral("tunefold-cli %1: %2: %3")
                               .arg(name(), Console::shown(argument), added.reason()));
            inputFailed = true;
        }
    }

    BatchDriver driver(console_, stop_, kind_, options);
    const int code = driver.run(inputs.entries());
    return code == 0 && inputFailed ? 1 : code;
}

} // namespace tf::cli
