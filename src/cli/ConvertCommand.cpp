/*
 * The encode and decode commands: run() reads the options, builds the encoder settings from the
 * options given and, with --settings, from the stored ones, refuses combinations that exclude each
 * other, collects the INPUTs and the --files-from lists, and hands everything to a BatchDriver
 * whose exit code it returns. A stream INPUT is first read whole into a spooled descriptor, which
 * the batch then opens by its /proc/self/fd path. kind_ holds the conversion kind for the
 * direction; helpText() takes its extensions and done word from it, and run() rebuilds it without
 * tag carrying for --no-tags. Usage problems return the exit code of UsageError's report on the
 * console.
 */
#include "cli/ConvertCommand.h"

#include "cli/BatchDriver.h"
#include "cli/Console.h"
#include "cli/InputCollector.h"
#include "cli/NameList.h"
#include "cli/OptionParser.h"
#include "cli/StopSignals.h"
#include "cli/StreamReader.h"
#include "cli/UsageError.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "conversion/ConversionKind.h"
#include "conversion/EncodingSettings.h"
#include "conversion/FilesAtOnce.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "platform/AudioOutput.h"
#include "platform/IniSettingsStore.h"
#include "tags/TagCarrier.h"

#include <QFile>
#include <QSettings>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf::cli {

namespace {

// The settings are those of the desktop program, stored under its name.
const QString kSettingsName = QStringLiteral("tunefold");

// The file the settings are read from, for a message about it.
QString settingsFile()
{
    // Built with the INI format in the user scope under kSettingsName; only its fileName() is
    // used.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kSettingsName).fileName();
}

// The encoder's bitrates at sampleRateHz in kbit/s, joined with spaces for the "valid values" part
// of a message: a table of 32, 40 and 48 gives "32 40 48".
QString bitrateList(int sampleRateHz)
{
    QStringList values;
    for (const int kbps : codec::Mp3Encoder::bitratesAt(sampleRateHz))
        values << QString::number(kbps);
    return values.join(QLatin1Char(' '));
}

// A rate as --rate names it: 22 or 44 (kHz).
QString rateName(int sampleRateHz)
{
    // Integer division drops the rest: 22050 gives "22", 44100 gives "44".
    return QString::number(sampleRateHz / 1000);
}

// -1 unless value is exactly the decimal text of an int: the round trip through QString::number
// refuses text that converts but prints back differently, so "0128" gives -1 while "128" gives
// 128.
int numberOf(const QString& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && QString::number(number) == value ? number : -1;
}

// The encoding options given (--bitrate, --vbr-quality, --abr, --rate) into settings; a
// problem with them in words, "" when there is none. Whether the output rate has the bitrate
// is checkedAtRate()'s.
QString readEncodingOptions(const OptionParser& parser, const QString& bitrateOption,
                            const QString& vbrOption, const QString& abrOption, const QString& rateOption,
                            codec::EncoderSettings& settings)
{
    // Each isSet() counts as 1, so any two or all three rate-control options are refused before
    // any value is read.
    if (int(parser.isSet(bitrateOption)) + int(parser.isSet(vbrOption)) + int(parser.isSet(abrOption)) > 1)
        return QStringLiteral("--bitrate, --vbr-quality and --abr exclude each other; give one");
    // The rate is read before the bitrate, but only the table at kInputSampleRateHz is consulted
    // here; the bitrate is checked against the chosen rate later, in checkedAtRate().
    if (parser.isSet(rateOption)) {
        const QString value = parser.value(rateOption);
        // "keep" stores kInputSampleRateHz, which checkedAtRate() passes over; 22 and 44 take the
        // output rate of the half-rate and full-rate rows of the settings table, not a rate
        // computed from the digits.
        if (value == QLatin1String("keep"))
            settings.sampleRateHz = codec::kInputSampleRateHz;
        else if (value == QLatin1String("22") || value == QLatin1String("44"))
            settings.sampleRateHz = conversion::EncodingSettings::outputRateOfRow(
                value == QLatin1String("22") ? conversion::EncodingSettings::kHalfRateRow
                                             : conversion::EncodingSettings::kFullRateRow);
        else
            return QStringLiteral("invalid --rate '%1'; valid values: 22 44 keep").arg(value);
    }
    if (parser.isSet(bitrateOption)) {
        const QString value = parser.value(bitrateOption);
        const int kbps = numberOf(value);
        // A value numberOf() could not read arrives as -1 and is refused here unless the table
        // held it.
        if (!codec::Mp3Encoder::bitratesAt(codec::kInputSampleRateHz).contains(kbps))
            return QStringLiteral("invalid --bitrate '%1'; valid values: %2")
                .arg(value, bitrateList(codec::kInputSampleRateHz));
        // Kept in bit/s: 128 becomes 128000.
        settings.bitrate = kbps * 1000;
    }
    if (parser.isSet(vbrOption)) {
        const QString value = parser.value(vbrOption);
        const int quality = numberOf(value);
        // Both ends are allowed: the check refuses only values below kVbrQualityBest or above
        // kVbrQualityLeast.
        if (quality < codec::kVbrQualityBest || quality > codec::kVbrQualityLeast)
            return QStringLiteral("invalid --vbr-quality '%1'; give 0 (best) to 9 (smallest)").arg(value);
        settings.vbrQuality = quality;
    }
    if (parser.isSet(abrOption)) {
        const QString value = parser.value(abrOption);
        const int kbps = numberOf(value);
        const QList<int> offered = codec::Mp3Encoder::bitratesAt(codec::kInputSampleRateHz);
        // Any whole number between the table's first and last entries passes, not only an entry,
        // since ABR asks for an average; the first and last entries are taken as the lowest and
        // highest.
        if (kbps < offered.constFirst() || kbps > offered.constLast())
            return QStringLiteral("invalid --abr '%1'; give an average in kbit/s from %2 to %3")
                .arg(value)
                .arg(offered.constFirst())
                .arg(offered.constLast());
        settings.averageBitrate = kbps * 1000;
    }
    return QString();
}

// Whether the output rate of settings (the encoder's own, 44 kHz, where they name none) has
// their bitrate or average bitrate, by the encoder's table; a problem in words, "" when it
// has. rateGiven: the --rate given, "" for none; rateStored: the rate is the stored one. At the
// input's own rate (keep) each input is checked when it is read.
QString checkedAtRate(const codec::EncoderSettings& settings, const QString& rateGiven, bool rateStored)
{
    // With no rate in the settings, the check uses kFullSampleRateHz.
    const int rate = settings.sampleRateHz.value_or(codec::kFullSampleRateHz);
    if (rate == codec::kInputSampleRateHz)
        return QString();
    const QList<int> offered = codec::Mp3Encoder::bitratesAt(rate);
    // The place named in a message: a given --rate wins ("--rate 22"), then a stored rate ("44 kHz
    // (the stored rate)"), else the rate used without --rate.
    const QString where = !rateGiven.isEmpty() ? QStringLiteral("--rate %1").arg(rateGiven)
                          : rateStored
                              ? QStringLiteral("%1 kHz (the stored rate)").arg(rateName(rate))
                              : QStringLiteral("%1 kHz (the rate without --rate)").arg(rateName(rate));
    // Only a constant bitrate is checked against the table entries; the stored bit/s is divided
    // back, so 128000 is looked up as 128.
    if (settings.constantBitrate() && settings.bitrate && !offered.contains(*settings.bitrate / 1000))
        return QStringLiteral("--bitrate %1 is not possible at %2; valid values there: %3")
            .arg(*settings.bitrate / 1000)
            .arg(where, bitrateList(rate));
    // An average bitrate is checked only without a VBR quality, against the first and last entries
    // of this rate's table, as readEncodingOptions() did at the input-rate table.
    if (settings.averageBitrate && !settings.vbrQuality) {
        const int kbps = *settings.averageBitrate / 1000;
        if (kbps < offered.constFirst() || kbps > offered.constLast())
            return QStringLiteral("invalid --abr '%1' at %2; give an average in kbit/s from %3 to %4")
                .arg(kbps)
                .arg(where)
                .arg(offered.constFirst())
                .arg(offered.constLast());
    }
    return QString();
}

// Makes folder and the folders above it that do not exist yet (mkdir -p), each as the user's
// umask allows; the system's reason when one cannot be made.
core::Result<> makeFolders(const QString& folder)
{
    // Walking each '/' from index 1 makes every prefix in turn: "/a/b/c" tries "/a", "/a/b", then
    // "/a/b/c"; "a/b" tries "a", then "a/b". The search starts past index 0 so a leading '/' never
    // yields an empty prefix.
    const QByteArray path = core::fileNames::toBytes(folder);
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray step = end < 0 ? path : path.left(end);
        // An existing step (EEXIST) is passed over, even when it is not a folder; the check after
        // the loop catches that. An empty path is never handed to mkdir.
        if (!step.isEmpty() && ::mkdir(step.constData(), 0777) != 0 && errno != EEXIST)
            return core::Result<>::failure(QString::fromLocal8Bit(std::strerror(errno)));
        if (end < 0)
            break;
    }
    // Covers a path whose last step already existed as a file, and the empty path: either gets
    // ENOTDIR's text as its reason.
    if (!core::files::factsOf(folder).isDir)
        return core::Result<>::failure(QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    return {};
}

// The kind of conversion of a direction, converting with components of the command line's
// own: they play nothing. The tags of each input go into its output unless carryTags is false.
conversion::ConversionKind kindOf(ConvertCommand::Direction direction, bool carryTags = true)
{
    // Each call of a factory makes a new encoder or player; the decoder's player gets a silent
    // audio output. A null tag function means no tags are carried.
    if (direction == ConvertCommand::Direction::Encode)
        return conversion::ConversionKind::encoding([] { return std::make_unique<codec::Mp3Encoder>(); },
                                                    carryTags ? &tags::TagCarrier::intoMp3 : nullptr);
    return conversion::ConversionKind::decoding(
        [] { return std::make_unique<codec::Mp3Player>(platform::silentAudioOutputFactory()); },
        carryTags ? &tags::TagCarrier::intoWav : nullptr);
}

} // namespace

// kind_ starts with tags carried; run() replaces it when --no-tags is given.
ConvertCommand::ConvertCommand(Direction direction, Console& console, StopSignals& stop)
    : direction_(direction), kind_(kindOf(direction)), console_(console), stop_(stop)
{
}

bool ConvertCommand::isStandardInput(const QString& argument)
{
    // Exact text only: "./-" or "/dev/fd/00" do not match, though isStream() still takes the
    // latter by its prefix.
    return argument == QLatin1String("-") || argument == QLatin1String("/dev/stdin") ||
           argument == QLatin1String("/dev/fd/0") || argument == QLatin1String("/proc/self/fd/0");
}

// Takes the same names as isStandardInput(), any /dev/fd/ or /proc/self/fd/ name by text alone,
// and otherwise a path whose stat(), which follows links, reports a FIFO; a path stat() cannot
// read is no stream.
bool ConvertCommand::isStream(const QString& argument)
{
    // An open descriptor by its name is a stream whatever it reaches (a file redirected with <).
    if (isStandardInput(argument) || argument.startsWith(QLatin1String("/dev/fd/")) ||
        argument.startsWith(QLatin1String("/proc/self/fd/")))
        return true;
    struct stat facts
    {
    };
    return ::stat(core::fileNames::toBytes(argument).constData(), &facts) == 0 && S_ISFIFO(facts.st_mode);
}

QString ConvertCommand::name() const
{
    return direction_ == Direction::Encode ? QStringLiteral("encode") : QStringLiteral("decode");
}

// Built from kind_, so the extensions and the done word follow the direction.
QString ConvertCommand::helpText() const
{
    const bool encode = direction_ == Direction::Encode;
    QString text = QStringLiteral("Usage: tunefold-cli %1 [OPTION]... INPUT...\n").arg(name());
    text += encode ? QStringLiteral(
                         "Encode WAV files to MP3 files (CBR, VBR or ABR, with a LAME info frame), as\n"
                         "the Encode button does.\n")
                   : QStringLiteral("Decode MP3 files to 16-bit WAV files, as the Decode button does.\n");
    // The three-part arg() fills %1 with the input extension, %2 with the output extension minus
    // its first character (the text writes the dot itself), and %3 with the input extension in
    // upper case.
    text += QStringLiteral("\n"
                           "INPUT is a file (hidden ones too), a folder (its .%1 files but hidden ones),\n"
                           "a project file (.klt, .m3u or .m3u8: its entries) or - (%3 audio on\n"
                           "standard input; a pipe named as INPUT, such as <(...) or /dev/stdin, is read\n"
                           "as - is). Each output lies beside its input, named as the input with its\n"
                           "extension replaced by .%2 (appended where it has none), and appears only when\n"
                           "complete and checked; an existing file of that name is replaced. The output\n"
                           "of - goes to standard output (which must not be a terminal unless -o - is\n"
                           "given).\n"
                           "\n")
                .arg(kind_.inputExtension, kind_.outputExtension.mid(1), kind_.inputExtension.toUpper());
    if (encode)
        text +=
            QStringLiteral("  -b, --bitrate KBITS    constant bitrate in kbit/s: 8 16 24 32 40 48 56 64 80\n"
                           "                         96 112 128 144 160 192 224 256 320 (at 44 kHz from 32\n"
                           "                         and without 144, at 22 kHz up to 160; default: 128)\n"
                           "  -V, --vbr-quality N    variable bitrate (LAME's VBR) at quality N, 0 (best)\n"
                           "                         to 9\n"
                           "      --abr KBITS        average bitrate (ABR) of KBITS kbit/s, 8 to 320 (at 44\n"
                           "                         kHz from 32, at 22 kHz up to 160)\n"
                           "  -r, --rate KHZ         sample rate: 22, 44 or keep (the input's own where MP3\n"
                           "                         has it; default: 44)\n"
                           "      --settings         take the bitrate and the rate that no option gives\n"
                           "                         from the program's stored settings (its Encoding\n"
                           "                         settings window) instead of the defaults\n");
    // %1 is the machine's default number of files at once, %2 the kind's done word for the result
    // line.
    text += QStringLiteral("  -o, --output-dir DIR   write the outputs into DIR instead (made if need be);\n"
                           "                         - writes the one INPUT's output to standard output\n"
                           "                         once it is converted and checked\n"
                           "  -n, --no-clobber       keep an existing output (reported skipped), also one\n"
                           "                         that appears while the file is converted\n"
                           "  -f, --force            replace an existing output that is write-protected\n"
                           "                         (read-only, or another user's) all the same; it is\n"
                           "                         refused otherwise\n"
                           "  -j, --jobs N           files converted at once (default: %1)\n"
                           "  -R, --recursive        take a folder's subfolders too\n"
                           "  -T, --files-from FILE  take the INPUTs listed in FILE, one a line (- for\n"
                           "                         standard input)\n"
                           "  -0, --null             the names in --files-from are NUL-separated\n"
                           "      --no-tags          leave the input's tags out of the output\n"
                           "      --dry-run          tell what would be written, replaced, skipped or\n"
                           "                         refused, each input's header read as the run\n"
                           "                         reads it; touch nothing\n"
                           "  -q, --quiet            print only failures\n"
                           "      --json             one JSON object a file, then a summary\n"
                           "  -h, --help             show this help and exit\n"
                           "\n"
                           "Each file's end prints one line: '%2 IN -> OUT', 'skipped IN: reason' or\n"
                           "'failed IN: reason'; a missing, refused or failed input is also told on\n"
                           "standard error, --quiet or not. With --jobs above 1 the lines still come in\n"
                           "the order of the INPUTs. Exit status: 0 done, 1 a file failed or was missing,\n"
                           "or no input was found (or standard output could not be written), 2 usage\n"
                           "error or refused batch, 130 after Ctrl+C (143 after SIGTERM, 129 after\n"
                           "SIGHUP), 141 when the reader of standard output has gone.\n")
                .arg(conversion::filesAtOnceOnThisMachine())
                .arg(kind_.doneWord);
    return text;
}

// Checks run in a fixed order: parsing, help, output modes, encoding settings, conflicting
// options, INPUT shapes; only then are lists opened, INPUTs collected, the output folder made and
// a stream spooled, so a usage error touches nothing.
int ConvertCommand::run(const QStringList& arguments)
{
    const bool encode = direction_ == Direction::Encode;
    const QLatin1String dash("-");
    // Options by their long names.
    const QString bitrateOption = QStringLiteral("bitrate");
    const QString rateOption = QStringLiteral("rate");
    const QString vbrOption = QStringLiteral("vbr-quality");
    const QString abrOption = QStringLiteral("abr");
    const QString outputOption = QStringLiteral("output-dir");
    const QString noClobberOption = QStringLiteral("no-clobber");
    const QString jobsOption = QStringLiteral("jobs");
    const QString recursiveOption = QStringLiteral("recursive");
    const QString filesFromOption = QStringLiteral("files-from");
    const QString nullOption = QStringLiteral("null");
    const QString dryRunOption = QStringLiteral("dry-run");
    const QString quietOption = QStringLiteral("quiet");
    const QString jsonOption = QStringLiteral("json");
    const QString helpOption = QStringLiteral("help");
    const QString noTagsOption = QStringLiteral("no-tags");
    const QString settingsOption = QStringLiteral("settings");
    const QString forceOption = QStringLiteral("force");
    // --no-tags is offered to the parser for both directions, the rate-control options and
    // --settings only for encode, the rest for both.
    QList<OptionParser::Option> accepted{{noTagsOption}};
    if (encode)
        accepted += {{bitrateOption, 'b', true},
                     {vbrOption, 'V', true},
                     {abrOption, 0, true},
                     {rateOption, 'r', true}};
    if (encode)
        accepted.append({settingsOption});
    accepted.append({forceOption, 'f'});
    accepted += {{outputOption, 'o', true},
                 {noClobberOption, 'n'},
                 {jobsOption, 'j', true},
                 {recursiveOption, 'R'},
                 {filesFromOption, 'T', true},
                 {nullOption, '0'},
                 {dryRunOption},
                 {quietOption, 'q'},
                 {jsonOption},
                 {helpOption, 'h'}};
    OptionParser parser(accepted);
    // The report's return value is the exit code.
    if (!parser.parse(arguments))
        return UsageError(name(), parser.errorText()).report(console_);
    // Help is answered before any value is looked at: "--help --bitrate 7" prints help and returns
    // 0.
    if (parser.isSet(helpOption)) {
        console_.print(helpText());
        return 0;
    }
    // Set before any of the checks below report through the console.
    console_.setJson(parser.isSet(jsonOption));
    console_.setQuiet(parser.isSet(quietOption));
    // kind_ is replaced on this object, so later calls see the kind without tags.
    if (parser.isSet(noTagsOption))
        kind_ = kindOf(direction_, false);

    // The settings as the window's run reads them; options given hold for this run only.
    BatchDriver::Options options;
    options.command = name();
    options.dryRun = parser.isSet(dryRunOption);
    codec::EncoderSettings& settings = options.settings;
    if (encode) {
        if (const QString problem =
                readEncodingOptions(parser, bitrateOption, vbrOption, abrOption, rateOption, settings);
            !problem.isEmpty())
            return UsageError(name(), problem).report(console_);
        // The window's stored settings only where --settings asks for them, and then only what
        // no option gives, so that a stored value that is no number stands in the way only of
        // the setting it is for.
        bool rateStored = false;
        // A Stored value of kind Row fills the setting; NotNumber ends the run; other kinds leave
        // the setting for the defaults below.
        if (parser.isSet(settingsOption)) {
            platform::IniSettingsStore store;
            conversion::EncodingSettings stored(store, kSettingsName);
            using Stored = conversion::EncodingSettings::Stored;
            // Returns 1, not a usage error's code, so "return unreadable(...)" ends the run with 1
            // after the message.
            const auto unreadable = [&](const char* what, const char* option) {
                console_.error(
                    QStringLiteral("tunefold-cli %1: the stored %2 in %3 is not a number; give %4, or "
                                   "mend or remove that file")
                        .arg(name(), QLatin1String(what), Console::shown(settingsFile()),
                             QLatin1String(option)));
                return 1;
            };
            // Read only when no --bitrate filled it and the settings are for a constant bitrate.
            if (!settings.bitrate && settings.constantBitrate()) {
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
                // True only when a stored row gave the rate; checkedAtRate() words its message by
                // it.
                rateStored = rate.kind == Stored::Kind::Row;
            }
        }
        // Else the documented defaults: the settings the program starts with, 128 kbit/s at
        // 44 kHz, whatever its window has stored since.
        if (!settings.bitrate && settings.constantBitrate())
            settings.bitrate =
                conversion::EncodingSettings::bitrateOfRow(conversion::EncodingSettings::kDefaultBitrateRow);
        if (!settings.sampleRateHz)
            settings.sampleRateHz = conversion::EncodingSettings::outputRateOfRow(
                conversion::EncodingSettings::kDefaultSampleRateRow);
        // The rate is final only now; rateGiven is --rate's own value, named in the message ahead
        // of the stored or default rate.
        if (const QString problem = checkedAtRate(settings, parser.value(rateOption), rateStored);
            !problem.isEmpty())
            return UsageError(name(), problem).report(console_);
    }

    options.noClobber = parser.isSet(noClobberOption);
    options.force = parser.isSet(forceOption);
    // Checked for both directions, after the encoding settings.
    if (options.noClobber && options.force)
        return UsageError(name(), QStringLiteral("--no-clobber and --force exclude each other; give one"))
            .report(console_);
    options.jobs = conversion::filesAtOnceOnThisMachine();
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        // Any text toInt() cannot read, and any count outside 1 to 256, is refused: "0" and "abc"
        // both give a usage error.
        options.jobs = parser.value(jobsOption).toInt(&ok);
        if (!ok || options.jobs < 1 || options.jobs > 256)
            return UsageError(name(), QStringLiteral("invalid --jobs '%1'; give a number from 1 to 256")
                                          .arg(parser.value(jobsOption)))
                .report(console_);
    }
    const QStringList positional = parser.positionalArguments();
    const QStringList listFiles = parser.values(filesFromOption);
    // Audio read as a stream: "-", or a pipe named as an INPUT (a FIFO, <(...), /dev/stdin).
    const auto stream = std::find_if(positional.begin(), positional.end(), &ConvertCommand::isStream);
    const bool audioIn = stream != positional.end();
    const QString streamName = audioIn ? *stream : QString();
    const QString shownStream = streamName == dash ? QStringLiteral("-") : Console::shown(streamName);
    // Standard output carries audio either for a stream INPUT or when -o - is given.
    options.toStandardOutput = audioIn || parser.value(outputOption) == dash;
    // Only the literal "-" is counted, within the INPUTs and within the --files-from names
    // separately.
    if (positional.count(dash) > 1 || listFiles.count(dash) > 1)
        return UsageError(name(), QStringLiteral("standard input (-) is named more than once"))
            .report(console_);
    // Any of standard input's names as audio conflicts with "--files-from -"; a named FIFO read as
    // audio does not.
    if (audioIn && isStandardInput(streamName) && listFiles.contains(dash))
        return UsageError(name(),
                          QStringLiteral("standard input cannot be both audio (%1) and a list of names "
                                         "(--files-from -)")
                              .arg(shownStream))
            .report(console_);
    // A folder that does not exist yet is made, with the folders above it, as the run starts.
    bool makeOutputFolder = false;
    // A missing folder is only noted here and made after every usage check has passed; an existing
    // non-folder is a usage error.
    if (parser.isSet(outputOption) && !options.toStandardOutput) {
        options.outputFolder = parser.value(outputOption);
        const core::files::FileFacts facts = core::files::factsOf(options.outputFolder);
        makeOutputFolder = !facts.exists;
        if (facts.exists && !facts.isDir)
            return UsageError(name(), QStringLiteral("--output-dir '%1' is not a folder")
                                          .arg(Console::shown(options.outputFolder)))
                .report(console_);
    }
    // With a stream INPUT outputFolder was never set above, so any -o other than "-" is refused
    // here.
    if (audioIn && parser.isSet(outputOption) && parser.value(outputOption) != dash)
        return UsageError(name(),
                          QStringLiteral("the output of %1 goes to standard output; give -o - or no -o")
                              .arg(shownStream))
            .report(console_);
    if (parser.isSet(nullOption) && listFiles.isEmpty())
        return UsageError(name(),
                          QStringLiteral("--null is for the names of --files-from, which is not given"))
            .report(console_);
    if (positional.isEmpty() && listFiles.isEmpty())
        return UsageError(name(), QStringLiteral("no INPUT given")).report(console_);
    // With standard output, exactly one INPUT and no list are allowed; with a stream, that INPUT
    // is the stream itself.
    if (options.toStandardOutput && (positional.size() != 1 || !listFiles.isEmpty()))
        return UsageError(name(), QStringLiteral("standard output takes the output of one INPUT"))
            .report(console_);
    // An explicit -o - lets the audio go to a terminal; a stream INPUT alone does not.
    if (options.toStandardOutput && parser.value(outputOption) != dash && ::isatty(STDOUT_FILENO) == 1)
        return UsageError(name(),
                          QStringLiteral("standard output is a terminal; redirect it, or give -o - to "
                                         "write the audio there anyway"))
            .report(console_);
    // Results move to standard error, and one job keeps a single conversion on standard output.
    if (options.toStandardOutput) {
        // The audio has standard output to itself.
        console_.sendResultsToErrorStream();
        options.jobs = 1;
    }

    InputCollector inputs(kind_.inputExtension, parser.isSet(recursiveOption));
    bool inputFailed = false;
    // The lists' names are read as they arrive, once the batch has started.
    for (const QString& list : listFiles) {
        if (list == dash) {
            inputs.addList(std::make_unique<NameList>(QStringLiteral("standard input"), STDIN_FILENO,
                                                      parser.isSet(nullOption)));
            continue;
        }
        // The QFile moves into the NameList, keeping its descriptor open while the names are read;
        // the descriptor is taken before the move.
        auto file = std::make_unique<QFile>();
        if (const core::Result<> opened = core::files::open(*file, list, QIODevice::ReadOnly); !opened) {
            console_.error(
                QStringLiteral("tunefold-cli %1: %2: %3").arg(name(), Console::shown(list), opened.reason()));
            inputFailed = true;
            continue;
        }
        const int fd = file->handle();
        inputs.addList(
            std::make_unique<NameList>(Console::shown(list), fd, parser.isSet(nullOption), std::move(file)));
    }
    for (const QString& argument : positional) {
        // The stream INPUT is matched by its text and added as a stream, not through add().
        if (audioIn && argument == streamName) {
            inputs.addStream(argument);
            continue;
        }
        if (const core::Result<> added = inputs.add(argument); !added) {
            console_.error(QStringLiteral("tunefold-cli %1: %2: %3")
                               .arg(name(), Console::shown(argument), added.reason()));
            inputFailed = true;
        }
    }
    // Checked again after collection, on argumentEntries(), so one INPUT that gives zero or
    // several entries is refused with standard output.
    if (options.toStandardOutput && inputs.argumentEntries().size() != 1)
        return UsageError(name(), QStringLiteral("standard output takes the output of one file"))
            .report(console_);

    // A dry run makes no folder; a folder that cannot be made ends the run with 1.
    if (makeOutputFolder && !options.dryRun) {
        if (const core::Result<> made = makeFolders(options.outputFolder); !made) {
            console_.error(QStringLiteral("tunefold-cli %1: --output-dir '%2' cannot be made: %3")
                               .arg(name(), Console::shown(options.outputFolder), made.reason()));
            return 1;
        }
    }

    // A stream is read whole first: the codecs read their input by random access. A pipe is
    // opened without waiting for its writer; the reading waits for it, or for a stop.
    int spooled = -1;
    if (audioIn) {
        const QString what = streamName == dash ? QStringLiteral("standard input") : shownStream;
        // Only "-" uses descriptor 0 directly; other stream names, /dev/stdin included, are opened
        // by path. O_NONBLOCK keeps open() on a FIFO from waiting for a writer.
        const int fd = streamName == dash ? STDIN_FILENO
                                          : ::open(core::fileNames::toBytes(streamName).constData(),
                                                   O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            console_.error(QStringLiteral("tunefold-cli %1: %2 cannot be read: %3")
                               .arg(name(), what, QString::fromLocal8Bit(std::strerror(errno))));
            return 1;
        }
        const core::Result<core::Failure, int> spool = StreamReader::spool(fd, stop_);
        // Descriptor 0 is left open; only a descriptor opened here is closed.
        if (fd != STDIN_FILENO)
            ::close(fd);
        // A stop during the read wins over a read failure, so Ctrl+C gives the stop's exit code,
        // not 1.
        if (stop_.received())
            return stop_.exitCode();
        if (!spool) {
            console_.error(
                QStringLiteral("tunefold-cli %1: %2 cannot be read: %3").arg(name(), what, spool.reason()));
            return 1;
        }
        spooled = spool.value();
        options.streamEntry = streamName;
        options.streamName = what;
        // The batch opens the spooled copy by this path: descriptor 5 gives "/proc/self/fd/5".
        options.streamPath = QStringLiteral("/proc/self/fd/") + QString::number(spooled);
    }

    BatchDriver driver(console_, stop_, kind_, options);
    const int code = driver.run(inputs);
    // Closed only after the batch is done with it.
    if (spooled >= 0)
        ::close(spooled);
    // A nonzero code from the driver stands; 0 becomes 1 when a list or INPUT failed to be added,
    // so a missing INPUT fails the run even when every file found was converted.
    return code == 0 && inputFailed ? 1 : code;
}

} // namespace tf::cli
