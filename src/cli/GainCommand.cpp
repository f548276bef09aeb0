/*
 * Implements the gain subcommand in strict stages. It parses the options, reading the
 * --album=VALUE forms itself, and gathers MP3 names from the arguments and from --files-from
 * lists. It then reads every file's tags, groups the files into albums, decides which to measure,
 * measures them on worker threads, combines the album values, and finally writes or shows the
 * ReplayGain texts file by file. The order matters: album grouping and --skip-existing need every
 * name and tag before any measuring, and album values need every member's measure. Stop requests
 * are checked while names are pulled and while workers run.
 */
#include "cli/GainCommand.h"

#include "cli/Console.h"
#include "cli/InputCollector.h"
#include "cli/JsonRecord.h"
#include "cli/NameList.h"
#include "cli/OptionParser.h"
#include "cli/StopSignals.h"
#include "cli/UsageError.h"
#include "codec/LoudnessMeter.h"
#include "codec/Mp3PcmReader.h"
#include "core/FileAccess.h"
#include "tags/TaggedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace tf::cli {

namespace {

// The command name used as the prefix of usage errors and in the JSON records.
const QString kCommand = QStringLiteral("gain");
// The TXXX descriptions written by the save and looked up by --skip-existing.
const QString kTrackGain = QStringLiteral("REPLAYGAIN_TRACK_GAIN");
const QString kTrackPeak = QStringLiteral("REPLAYGAIN_TRACK_PEAK");
const QString kAlbumGain = QStringLiteral("REPLAYGAIN_ALBUM_GAIN");
const QString kAlbumPeak = QStringLiteral("REPLAYGAIN_ALBUM_PEAK");

// One file's measure.
struct Measure
{
    // Set only when the whole file was decoded and measured; otherwise failure holds the reason.
    std::optional<codec::LoudnessMeter> meter;
    QString failure;
};

// Decodes the file block by block into a LoudnessMeter. It fails when the reader cannot open the
// file, when the meter rejects the format, or when a read returns a negative count. A set stopped
// flag ends the loop early.
Measure measure(const QString& path, bool truePeak, const std::atomic<bool>& stopped)
{
    Measure m;
    QString error;
    // The reader is the only owner; on failure it is null and error holds the reason.
    const std::unique_ptr<codec::Mp3PcmReader> reader = codec::Mp3PcmReader::open(path, &error);
    if (!reader) {
        m.failure = error;
        return m;
    }
    codec::LoudnessMeter meter(reader->channels(), static_cast<unsigned long>(reader->rate()), truePeak);
    // The meter is built from the reader's channel count and rate, and an invalid meter is
    // reported as a format that cannot be measured.
    if (!meter.valid()) {
        m.failure = QStringLiteral("\"%1\": its format cannot be measured").arg(path);
        return m;
    }
    constexpr long kFrames = 8192;
    // The buffer has room for 8192 frames of every channel, e.g. 16384 floats for stereo.
    std::vector<float> block(static_cast<std::size_t>(kFrames * reader->channels()));
    long frames = 0;
    // A read of 0 ends the loop as the end of the audio; a negative read also ends it and is
    // treated as a failure just below.
    while (!stopped && (frames = reader->read(block.data(), kFrames)) > 0)
        meter.add(block.data(), static_cast<std::size_t>(frames));
    if (frames < 0) {
        m.failure = QStringLiteral("\"%1\" cannot be decoded: %2").arg(path, reader->error());
        return m;
    }
    // The meter is moved into the result only when the loop ended without a read error.
    m.meter = std::move(meter);
    return m;
}

QString gainText(double loudness)
{
    // Two decimals and " dB", the form the help shows as "-6.50 dB".
    return QString::asprintf("%.2f dB", codec::LoudnessMeter::gainOf(loudness));
}

QString peakText(double peak)
{
    // Six decimals, where 1 is full scale, e.g. "0.988235".
    return QString::asprintf("%.6f", peak);
}

} // namespace

GainCommand::GainCommand(Console& console, StopSignals& stop) : console_(console), stop_(stop) {}

QString GainCommand::helpText()
{
    return QStringLiteral("Usage: tunefold-cli gain [OPTION]... FILE|DIR...\n"
                          "Measure the loudness of MP3 files (EBU R128 / ITU-R BS.1770) and write\n"
                          "ReplayGain 2.0 tags into their ID3v2 tags as TXXX frames:\n"
                          "REPLAYGAIN_TRACK_GAIN (to the reference of -18 LUFS, \"-6.50 dB\") and\n"
                          "REPLAYGAIN_TRACK_PEAK (\"0.988235\", 1 = full scale); with --album also\n"
                          "REPLAYGAIN_ALBUM_GAIN and REPLAYGAIN_ALBUM_PEAK, from the loudness of all the\n"
                          "album's files together. A file without an ID3v2 tag gets an ID3v2.3 tag;\n"
                          "every other frame and the ID3v1 tag stay as they are. Silence counts as\n"
                          "-70 LUFS.\n\n"
                          "      --album[=folder|tag]  album values for the files of each folder (the\n"
                          "                        default), or of each album tag (files without one get\n"
                          "                        none)\n"
                          "      --true-peak       the peak between the samples (4x oversampled), not the\n"
                          "                        samples' own\n"
                          "      --skip-existing   leave alone the files that carry a track gain (and an\n"
                          "                        album gain with --album); an album is measured whole\n"
                          "                        if any of its files lacks one\n"
                          "      --dry-run         measure and show; write nothing\n"
                          "  -R, --recursive       a DIR's subfolders too\n"
                          "  -T, --files-from FILE take the FILEs listed in FILE, one a line (- for\n"
                          "                        standard input)\n"
                          "  -0, --null            the names in --files-from are NUL-separated\n"
                          "  -j, --jobs N          files measured at once (default: the processors, %1)\n"
                          "  -q, --quiet           show failures only\n"
                          "      --json            one JSON object a file (with the measured values), then\n"
                          "                        a summary\n"
                          "  -h, --help            show this help and exit\n\n"
                          "Exit status: 0 every file tagged (or skipped), 1 a file cannot be read or\n"
                          "written, 2 usage error, 130 stopped.\n")
        .arg(QThread::idealThreadCount());
}

// Returns the exit status. A usage error is reported and returned at once. A stop request returns
// the stop exit code before any file is written. Otherwise the status is 1 when any file failed,
// or when no MP3 was found at all.
int GainCommand::run(const QStringList& arguments)
{
    const QString albumOption = QStringLiteral("album");
    const QString truePeakOption = QStringLiteral("true-peak");
    const QString skipOption = QStringLiteral("skip-existing");
    const QString dryRunOption = QStringLiteral("dry-run");
    const QString recursiveOption = QStringLiteral("recursive");
    const QString filesFromOption = QStringLiteral("files-from");
    const QString nullOption = QStringLiteral("null");
    const QString jobsOption = QStringLiteral("jobs");
    const QString quietOption = QStringLiteral("quiet");
    const QString jsonOption = QStringLiteral("json");
    const QString helpOption = QStringLiteral("help");
    OptionParser parser({{albumOption},
                         {truePeakOption},
                         {skipOption},
                         {dryRunOption},
                         {recursiveOption, 'R'},
                         {filesFromOption, 'T', true},
                         {nullOption, '0'},
                         {jobsOption, 'j', true},
                         {quietOption, 'q'},
                         {jsonOption},
                         {helpOption, 'h'}});
    // --album=folder and --album=tag: the option's value is optional, so its forms are read here.
    QStringList args;
    // Unset means no album values; false groups the files by folder and true by album tag.
    std::optional<bool> albumByTag;
    for (const QString& argument : arguments) {
        // Everything from the first "--" on, the marker included, goes to the parser untouched, so
        // a later "--album=tag" stays a file name. indexOf finds this same argument, because the
        // loop stops at the first "--".
        if (argument == QLatin1String("--")) {
            args << arguments.mid(arguments.indexOf(argument));
            break;
        }
        // The value forms are removed before parsing; a bare --album is left to the parser.
        if (argument == QLatin1String("--album=folder") || argument == QLatin1String("--album=tag")) {
            albumByTag = argument.endsWith(QLatin1String("tag"));
            continue;
        }
        // mid(8) skips "--album=", so "--album=disc" is reported as not 'disc'.
        if (argument.startsWith(QLatin1String("--album=")))
            return UsageError(
                       kCommand,
                       QStringLiteral("--album takes 'folder' or 'tag', not '%1'").arg(argument.mid(8)))
                .report(console_);
        args << argument;
    }
    if (!parser.parse(args))
        return UsageError(kCommand, parser.errorText()).report(console_);
    if (parser.isSet(helpOption)) {
        console_.print(helpText());
        return 0;
    }
    // A bare --album means per folder, unless a value form already chose.
    if (parser.isSet(albumOption) && !albumByTag)
        albumByTag = false;
    console_.setJson(parser.isSet(jsonOption));
    console_.setQuiet(parser.isSet(quietOption));
    int jobs = QThread::idealThreadCount();
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        jobs = parser.value(jobsOption).toInt(&ok);
        // Anything that is not a whole number from 1 to 64 is refused, e.g. "0", "65" or "4x".
        if (!ok || jobs < 1 || jobs > 64)
            return UsageError(kCommand, QStringLiteral("--jobs takes a number from 1 to 64"))
                .report(console_);
    }
    const QStringList listFiles = parser.values(filesFromOption);
    // --null only describes how the listed names are separated, so it needs a list.
    if (parser.isSet(nullOption) && listFiles.isEmpty())
        return UsageError(kCommand, QStringLiteral("--null goes with --files-from")).report(console_);
    if (parser.positionalArguments().isEmpty() && listFiles.isEmpty())
        return UsageError(kCommand, QStringLiteral("no FILE given")).report(console_);

    InputCollector inputs(QStringLiteral("mp3"), parser.isSet(recursiveOption));
    int failed = 0;
    // Every failure passes through here. It counts toward the exit status, goes to standard error,
    // and in JSON mode also becomes a "failed" record, so every named file gets an object.
    const auto fail = [&](const QString& path, const QString& reason) {
        ++failed;
        console_.error(QStringLiteral("tunefold-cli gain: %1: %2").arg(Console::shown(path), reason));
        if (console_.json())
            console_.object(JsonRecord::file(kCommand, path, QStringLiteral("failed"), QString(), reason));
    };
    for (const QString& list : listFiles) {
        // "-" reads names from standard input through its descriptor.
        if (list == QLatin1String("-")) {
            inputs.addList(std::make_unique<NameList>(QStringLiteral("standard input"), STDIN_FILENO,
                                                      parser.isSet(nullOption)));
            continue;
        }
        // The QFile is handed to the NameList together with its descriptor, so it stays open while
        // the list is read. A list that cannot be opened is counted as a failure, and the other
        // lists still run.
        auto file = std::make_unique<QFile>();
        if (const core::Result<> opened = core::files::open(*file, list, QIODevice::ReadOnly); !opened) {
            fail(list, opened.reason());
            continue;
        }
        const int fd = file->handle();
        inputs.addList(
            std::make_unique<NameList>(Console::shown(list), fd, parser.isSet(nullOption), std::move(file)));
    }
    for (const QString& argument : parser.positionalArguments()) {
        if (const core::Result<> added = inputs.add(argument); !added)
            fail(argument, added.reason());
    }
    // An album needs every file of it before it is measured: the names are read whole.
    QStringList files;
    // Names are pulled until the collector reports End or a stop arrives; albums need every name
    // before measuring starts.
    for (bool more = true; more && !stop_.received();) {
        const InputCollector::Pulled pulled = inputs.next();
        switch (pulled.kind) {
        case InputCollector::Pulled::Kind::Entry:
            files << pulled.entry;
            break;
        case InputCollector::Pulled::Kind::Address:
            // An address is reported but not counted as a failure.
            console_.error(QStringLiteral("tunefold-cli gain: %1: an address, not a local file")
                               .arg(Console::shown(pulled.entry)));
            break;
        case InputCollector::Pulled::Kind::Problem:
            ++failed;
            console_.error(QStringLiteral("tunefold-cli gain: ") + pulled.reason);
            break;
        // Again asks for another pull at once.
        case InputCollector::Pulled::Kind::Again:
            break;
        case InputCollector::Pulled::Kind::Wait: {
            // Waits up to 100 ms for the collector's descriptor to become readable, so a slow pipe
            // does not spin the loop and a stop is still noticed within about that time.
            pollfd waiting{inputs.waitingDescriptor(), POLLIN, 0};
            ::poll(&waiting, 1, 100);
            break;
        }
        case InputCollector::Pulled::Kind::End:
            more = false;
            break;
        }
    }
    // A stop while the names are collected ends the command before any tag is read or written.
    if (stop_.received())
        return stop_.exitCode();

    // The files, read for their tags; the albums they belong to.
    std::vector<tags::TaggedFile> tagged;
    // Maps an album key, either the album tag text or the folder's absolute path, to indexes into
    // files. A file with an empty key joins no album and gets no album values.
    std::map<QString, std::vector<std::size_t>> albums;
    for (std::size_t i = 0; i < std::size_t(files.size()); ++i) {
        // The tags alone: the measure reads the audio, and the save looks for it again.
        tagged.push_back(tags::TaggedFile::read(files.at(qsizetype(i)), tags::TaggedFile::Audio::Skip));
        // Without --album no grouping is done and albums stays empty.
        if (!albumByTag)
            continue;
        const QString key =
            *albumByTag ? tagged.back().values().album : QFileInfo(files.at(qsizetype(i))).absolutePath();
        if (!key.isEmpty())
            albums[key].push_back(i);
    }
    // True only when the file has an ID3v2 tag whose TXXX text of that description is not empty.
    const auto carries = [&](std::size_t i, const QString& description) {
        const auto& id3v2 = tagged[i].id3v2();
        return id3v2 && !id3v2->userText(description).isEmpty();
    };
    // What to measure: every file, but those --skip-existing leaves (an album only whole).
    std::vector<bool> wanted(tagged.size(), true);
    if (parser.isSet(skipOption)) {
        for (std::size_t i = 0; i < tagged.size(); ++i)
            wanted[i] = !carries(i, kTrackGain) || (albumByTag && !carries(i, kAlbumGain));
        // If any member of an album is wanted, all of them are, since the album loudness needs
        // every member's meter; otherwise the whole album is skipped. Files outside any album keep
        // their own decision.
        for (const auto& [key, members] : albums) {
            bool any = false;
            for (const std::size_t i : members)
                any = any || wanted[i];
            for (const std::size_t i : members)
                wanted[i] = any;
        }
    }

    // Measured on every core, each worker taking the next file.
    std::vector<Measure> measures(tagged.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::vector<std::thread> workers;
    // No more workers are started than there are files, so an empty list starts none.
    for (int w = 0; w < std::min<int>(jobs, int(tagged.size())); ++w) {
        workers.emplace_back([&] {
            // next++ is an atomic fetch-and-increment, so each index goes to exactly one worker
            // and each measures slot is written by one thread only.
            for (std::size_t i = next++; i < tagged.size() && !stopped; i = next++) {
                if (wanted[i])
                    measures[i] = measure(files.at(qsizetype(i)), parser.isSet(truePeakOption), stopped);
            }
        });
    }
    // The main thread checks every 20 ms until every index has been handed out. Files still being
    // measured then are waited for by the joins below. A stop sets stopped, which makes the
    // workers leave their loops and the decoding loops end early.
    while (next < tagged.size() && !stop_.received())
        QThread::msleep(20);
    if (stop_.received())
        stopped = true;
    for (std::thread& worker : workers)
        worker.join();
    if (stop_.received())
        return stop_.exitCode();

    // Each album's loudness and peak, from its members' measures together.
    std::map<std::size_t, std::pair<double, double>> albumOf;
    // An album's loudness comes from all its members' meters together, and its peak is the highest
    // member peak, e.g. 0.91 and 0.98 give 0.98. Members that failed are left out, and an album
    // with no measured member gets no album values.
    for (const auto& [key, members] : albums) {
        std::vector<const codec::LoudnessMeter*> meters;
        double peak = 0.0;
        for (const std::size_t i : members) {
            if (measures[i].meter) {
                meters.push_back(&*measures[i].meter);
                peak = std::max(peak, measures[i].meter->peak());
            }
        }
        if (meters.empty())
            continue;
        const double loudness = codec::LoudnessMeter::loudness(meters);
        for (const std::size_t i : members)
            albumOf[i] = {loudness, peak};
    }

    int done = 0;
    int skipped = 0;
    const bool dryRun = parser.isSet(dryRunOption);
    for (std::size_t i = 0; i < tagged.size(); ++i) {
        const QString& path = files.at(qsizetype(i));
        // The wanted check comes first, because an unmeasured file's empty Measure would otherwise
        // count as a failure.
        if (!wanted[i]) {
            ++skipped;
            if (console_.json())
                console_.object(
                    JsonRecord::file(kCommand, path, QStringLiteral("skipped"), QString(), QString()));
            else
                console_.result(QStringLiteral("skipped (tagged already): %1").arg(Console::shown(path)));
            continue;
        }
        if (!measures[i].meter) {
            fail(path, measures[i].failure);
            continue;
        }
        const codec::LoudnessMeter& meter = *measures[i].meter;
        tags::TaggedFile::Edit edit;
        // The existing ID3v1 tag is kept, and an ID3v2 tag is made when the file has none; only
        // these TXXX texts are set.
        edit.keepId3v1 = true;
        edit.makeId3v2 = true;
        edit.id3v2.userTexts[kTrackGain] = gainText(meter.loudness());
        edit.id3v2.userTexts[kTrackPeak] = peakText(meter.peak());
        const auto album = albumOf.find(i);
        // Album texts are written only for files that belong to an album with a measured member.
        if (album != albumOf.end()) {
            edit.id3v2.userTexts[kAlbumGain] = gainText(album->second.first);
            edit.id3v2.userTexts[kAlbumPeak] = peakText(album->second.second);
        }
        // A dry run saves nothing but still counts the file as done and reports it as would-tag.
        if (!dryRun) {
            if (const core::Result<tags::TagFailure> saved = tagged[i].save(edit); !saved) {
                fail(path, saved.reason());
                continue;
            }
        }
        ++done;
        if (console_.json()) {
            QJsonObject record = JsonRecord::file(
                kCommand, path, dryRun ? QStringLiteral("would-tag") : QStringLiteral("tagged"), QString(),
                QString());
            // The JSON record carries numbers rather than the tag texts: loudness in LUFS, gains
            // computed from it, and null album fields when the file has no album.
            record.insert(QStringLiteral("loudness"), meter.loudness());
            record.insert(QStringLiteral("track_gain"), codec::LoudnessMeter::gainOf(meter.loudness()));
            record.insert(QStringLiteral("track_peak"), meter.peak());
            record.insert(QStringLiteral("album_gain"),
                          album != albumOf.end()
                              ? QJsonValue(codec::LoudnessMeter::gainOf(album->second.first))
                              : QJsonValue());
            record.insert(QStringLiteral("album_peak"),
                          album != albumOf.end() ? QJsonValue(album->second.second) : QJsonValue());
            console_.object(record);
            continue;
        }
        // The text line reuses the formatted tag texts; the loudness gets two decimals here too.
        QString line = QStringLiteral("%1: track %2 (%3 LUFS), peak %4")
                           .arg(Console::shown(path), edit.id3v2.userTexts[kTrackGain],
                                QString::number(meter.loudness(), 'f', 2), edit.id3v2.userTexts[kTrackPeak]);
        if (album != albumOf.end())
            line += QStringLiteral("; album %1, peak %2")
                        .arg(edit.id3v2.userTexts[kAlbumGain], edit.id3v2.userTexts[kAlbumPeak]);
        console_.result(dryRun ? QStringLiteral("would tag ") + line : line);
    }
    if (console_.json())
        console_.object(JsonRecord::summary(kCommand, done, failed, skipped));
    // Nothing found and nothing failed is still an error. A name that could not be added counts as
    // a failure, so it does not reach this message.
    if (files.isEmpty() && failed == 0) {
        console_.error(QStringLiteral("tunefold-cli gain: no MP3 file found"));
        return 1;
    }
    // A vanished reader takes precedence, then any failure gives 1.
    return console_.readerGone() ? Console::kReaderGoneExit : failed > 0 ? 1 : 0;
}

} // namespace tf::cli
