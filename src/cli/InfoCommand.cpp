/*
 * Implements the info subcommand. It reads each named file with TaggedFile and shows its MPEG
 * stream facts, ID3v1 fields and ID3v2 report, either as text blocks or as one JSON record per
 * file followed by a summary. A file without a stream is counted as failed while the rest
 * continue. The output stops early once the reader of standard output is gone.
 */
#include "cli/InfoCommand.h"

#include "cli/Console.h"
#include "cli/Id3v2Report.h"
#include "cli/JsonRecord.h"
#include "cli/OptionParser.h"
#include "cli/UsageError.h"
#include "codec/MpegStream.h"
#include "core/FileNameBytes.h"
#include "tags/GenreTable.h"
#include "tags/TaggedFile.h"

#include <QJsonObject>

#include <cmath>

namespace tf::cli {

namespace {

const QString kCommand = QStringLiteral("info");

// Zero becomes null; it is used for the ID3v1 year and track, where 0 means the field is unset.
QJsonValue numberOrNull(qint64 value)
{
    return value != 0 ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalNumber(const std::optional<int>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// None gives an empty string, which mpegObject turns into null.
QString lengthFrameName(codec::MpegStream::LengthFrame frame)
{
    switch (frame) {
    case codec::MpegStream::LengthFrame::Xing:
        return QStringLiteral("Xing");
    case codec::MpegStream::LengthFrame::Info:
        return QStringLiteral("Info");
    case codec::MpegStream::LengthFrame::Vbri:
        return QStringLiteral("VBRI");
    case codec::MpegStream::LengthFrame::None:
        break;
    }
    return QString();
}

QString layerText(int layer)
{
    // Any layer other than 1 or 2 is shown as III.
    return layer == 1 ? QStringLiteral("I") : layer == 2 ? QStringLiteral("II") : QStringLiteral("III");
}

// 185.123 s as "3:05.123", an hour or more as "2:00:22.335".
QString durationText(double seconds)
{
    // Rounding to whole milliseconds comes first. For example, 185.123 s gives 185123 ms: 0 hours,
    // 3 minutes and 05.123, so "3:05.123". 7222.335 s gives 2 hours, minutes padded to "00", so
    // "2:00:22.335". 59.9996 s becomes "1:00.000" rather than a seconds field of 60.
    const qint64 ms = std::llround(seconds * 1000);
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 % 60;
    const QString rest = QStringLiteral("%1.%2")
                             .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
                             .arg(ms % 1000, 3, 10, QLatin1Char('0'));
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(rest);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
}

QString bitrateText(const codec::MpegStream& stream)
{
    // The stream's bitrate in bit/s is rounded to kbit/s, e.g. 191500 gives 192. Free format is
    // marked in place of VBR when both hold.
    QString text = QStringLiteral("%1 kbit/s").arg(std::lround(stream.bitrate / 1000.0));
    if (stream.freeFormat)
        text += QStringLiteral(" (free format)");
    else if (stream.vbr)
        text += QStringLiteral(" (VBR, average)");
    return text;
}

QJsonObject mpegObject(const codec::MpegStream& stream)
{
    const codec::MpegAudioHeader& h = stream.firstAudio;
    const QString lengthFrame = lengthFrameName(stream.lengthFrame);
    // The raw numbers go into the record, e.g. bitrate in bit/s, with null where a length frame,
    // delay or padding is absent.
    return QJsonObject{
        {QStringLiteral("version"), codec::MpegStream::versionText(h.version)},
        {QStringLiteral("layer"), h.layer},
        {QStringLiteral("sample_rate"), h.sampleRate},
        {QStringLiteral("channels"), stream.channels()},
        {QStringLiteral("mode"), codec::MpegStream::modeText(h.channelMode)},
        {QStringLiteral("bitrate"), stream.bitrate},
        {QStringLiteral("vbr"), stream.vbr},
        {QStringLiteral("free_format"), stream.freeFormat},
        {QStringLiteral("duration"), stream.seconds()},
        {QStringLiteral("samples"), stream.samples()},
        {QStringLiteral("frames"), stream.frames},
        {QStringLiteral("length_frame"),
         lengthFrame.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(lengthFrame)},
        {QStringLiteral("encoder_delay"), optionalNumber(stream.encoderDelay)},
        {QStringLiteral("encoder_padding"), optionalNumber(stream.encoderPadding)},
        {QStringLiteral("original"), h.original},
        {QStringLiteral("copyright"), h.copyright},
        {QStringLiteral("error_protection"), h.protection},
    };
}

QJsonValue id3v1Object(const tags::TaggedFile& file)
{
    if (!file.id3v1())
        return QJsonValue::Null;
    const tags::Id3v1Tag& tag = *file.id3v1();
    // A genre that chosenGenre gives no name becomes null.
    const std::optional<QString> genre = tags::GenreTable::chosenGenre(tag.genre);
    return QJsonObject{{QStringLiteral("title"), tag.title},
                       {QStringLiteral("artist"), tag.artist},
                       {QStringLiteral("album"), tag.album},
                       {QStringLiteral("year"), numberOrNull(tag.year)},
                       {QStringLiteral("comment"), tag.comment},
                       {QStringLiteral("genre"), genre ? QJsonValue(*genre) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("track"), numberOrNull(tag.track)}};
}

QStringList streamLines(const codec::MpegStream& stream)
{
    const codec::MpegAudioHeader& h = stream.firstAudio;
    const auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    QStringList lines{
        QStringLiteral("  Duration: %1 (%2 samples)")
            .arg(durationText(stream.seconds()))
            .arg(stream.samples()),
        QStringLiteral("  Bitrate: ") + bitrateText(stream),
        QStringLiteral("  MPEG: version %1, layer %2, %3 Hz")
            .arg(codec::MpegStream::versionText(h.version), layerText(h.layer))
            .arg(h.sampleRate),
        QStringLiteral("  Channels: %1 (%2)")
            .arg(stream.channels())
            .arg(codec::MpegStream::modeText(h.channelMode)),
    };
    // The delay line appears only when the delay is known, and padding is added only to it, so
    // padding without a delay is not shown.
    if (stream.encoderDelay) {
        QString line = QStringLiteral("  Encoder delay: %1 samples").arg(*stream.encoderDelay);
        if (stream.encoderPadding)
            line += QStringLiteral(", padding: %1 samples").arg(*stream.encoderPadding);
        lines << line;
    }
    lines << QStringLiteral("  Original: %1, copyright: %2, error protection: %3")
                 .arg(yesNo(h.original), yesNo(h.copyright), yesNo(h.protection));
    return lines;
}

QStringList id3v1Lines(const tags::TaggedFile& file)
{
    if (!file.id3v1())
        return {QStringLiteral("  ID3v1 tag: none")};
    const tags::Id3v1Tag& info = *file.id3v1();
    // Zero year or track is shown as none, matching numberOrNull in the JSON form.
    const auto orNone = [](qint64 n) { return n != 0 ? QString::number(n) : QStringLiteral("none"); };
    return {QStringLiteral("  ID3v1 tag:"),
            QStringLiteral("    Title: ") + Console::shown(info.title),
            QStringLiteral("    Artist: ") + Console::shown(info.artist),
            QStringLiteral("    Album: ") + Console::shown(info.album),
            QStringLiteral("    Year: ") + orNone(info.year),
            QStringLiteral("    Comment: ") + Console::shown(info.comment),
            QStringLiteral("    Track: ") + orNone(info.track),
            QStringLiteral("    Genre: ") +
                tags::GenreTable::chosenGenre(info.genre).value_or(QStringLiteral("none"))};
}

} // namespace

InfoCommand::InfoCommand(Console& console) : console_(console) {}

QString InfoCommand::helpText()
{
    return QStringLiteral(
        "Usage: tunefold-cli info [OPTION]... FILE...\n"
        "Show the facts of each MP3 file, read from its frame headers without\n"
        "decoding: its duration, bitrate (the audio frames' own: a VBR stream's\n"
        "average, marked VBR; a free-format stream's from its frame length), channels\n"
        "and mode, MPEG version and layer, sampling rate, the encoder delay and padding\n"
        "where an Info or Xing frame gives them, the original, copyright and\n"
        "error-protection flags, and the fields of its ID3v1 tag (genre 255: none) and\n"
        "its ID3v2 tag.\n"
        "\n"
        "      --json   one JSON object a file (\"mpeg\": the stream, \"tags\": the tags),\n"
        "               then a summary\n"
        "  -h, --help   show this help and exit\n"
        "\n"
        "Exit status: 0 all files read, 1 a file is no MPEG audio or cannot be read,\n"
        "2 usage error.\n");
}

int InfoCommand::run(const QStringList& arguments)
{
    const QString jsonOption = QStringLiteral("json");
    const QString helpOption = QStringLiteral("help");
    OptionParser parser({{jsonOption}, {helpOption, 'h'}});
    if (!parser.parse(arguments))
        return UsageError(kCommand, parser.errorText()).report(console_);
    if (parser.isSet(helpOption)) {
        console_.print(helpText());
        return 0;
    }
    if (parser.positionalArguments().isEmpty())
        return UsageError(kCommand, QStringLiteral("no FILE given")).report(console_);
    // JSON mode is set only after help is handled, so the help text always prints as text.
    console_.setJson(parser.isSet(jsonOption));

    int done = 0;
    int failed = 0;
    bool first = true;
    for (const QString& path : parser.positionalArguments()) {
        // Checked before each file, so nothing more is read once standard output has no reader.
        if (console_.readerGone())
            return Console::kReaderGoneExit;
        const tags::TaggedFile file = tags::TaggedFile::read(path);
        const std::optional<codec::MpegStream>& stream = file.stream();
        // A file that cannot be read is told on standard error in every form, so that no file
        // goes without a word.
        const QString problem =
            stream ? QString() : QStringLiteral("tunefold-cli info: ") + Console::shown(file.readFailure());
        if (!stream)
            ++failed;
        if (console_.json()) {
            QJsonObject record =
                JsonRecord::file(kCommand, path, stream ? QStringLiteral("shown") : QStringLiteral("failed"),
                                 QString(), stream ? QString() : file.readFailure());
            // A failed file still gets its tags objects, and "mpeg" is null.
            record.insert(QStringLiteral("mpeg"), stream ? QJsonValue(mpegObject(*stream)) : QJsonValue());
            record.insert(QStringLiteral("tags"), QJsonObject{{QStringLiteral("id3v1"), id3v1Object(file)}});
            // This runs after "tags" is inserted with its "id3v1" member, so addTo adds "id3v2"
            // beside it.
            Id3v2Report::addTo(record, file);
            if (stream)
                console_.object(record);
            else
                console_.problem(problem, record);
            done += stream ? 1 : 0;
            continue;
        }
        if (!stream) {
            console_.error(problem);
            continue;
        }
        ++done;
        QStringList lines;
        // Files are separated by a blank line. first flips only after a file is shown, so earlier
        // failures leave no leading blank.
        if (!first)
            lines << QString();
        first = false;
        lines << Console::shown(path) << streamLines(*stream) << id3v1Lines(file) << Id3v2Report::lines(file);
        console_.result(lines.join(QLatin1Char('\n')));
    }
    if (console_.json())
        console_.object(JsonRecord::summary(kCommand, done, failed, 0));
    // A vanished reader takes precedence, then any failed file gives 1.
    return console_.readerGone() ? Console::kReaderGoneExit : failed > 0 ? 1 : 0;
}

} // namespace tf::cli
