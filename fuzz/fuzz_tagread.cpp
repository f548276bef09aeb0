// The tag reading the program does with TagLib: the ID3v2 tag at the start of an MP3, the tags
// of an input (a WAV's RIFF INFO list and "id3 " chunk, an AIFF's, a FLAC's or Ogg file's
// comments and pictures), and an edit saved into the file read.
#include "FuzzCheck.h"
#include "FuzzFile.h"
#include "core/FileAccess.h"
#include "tags/Id3v2Tag.h"
#include "tags/InputTags.h"
#include "tags/TaggedFile.h"

#include <QFile>

#include <algorithm>

namespace {

// The stored bytes of the frames an edit of the title and the year leaves alone, sorted.
std::vector<QByteArray> framesKept(const tf::tags::Id3v2Tag& tag)
{
    std::vector<QByteArray> kept;
    const QStringList ids = tag.frameIds();
    const std::vector<QByteArray> bytes = tag.frameBytes();
    const QStringList edited{QStringLiteral("TIT2"), QStringLiteral("TT2"), QStringLiteral("TYER"),
                             QStringLiteral("TDRC"), QStringLiteral("TYE")};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!edited.contains(ids.at(static_cast<qsizetype>(i))))
            kept.push_back(bytes[i]);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".mp3");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString& path = file.write(data, size);

    (void)tf::tags::InputTags::id3v2For(path);
    (void)tf::tags::TaggedFile::read(path, tf::tags::TaggedFile::Audio::Skip).values();

    auto parsed = tf::tags::Id3v2Tag::parse(bytes);
    if (!parsed.ok() || !parsed.value())
        return 0;
    tf::tags::Id3v2Tag tag = std::move(parsed).value().value();
    (void)tag.values();
    const bool keepsAll = tag.writeProblem().isEmpty();
    const std::vector<QByteArray> kept = framesKept(tag);
    tf::tags::TagChanges changes;
    changes.title = QStringLiteral("Fuzz \u00e4\u4e2d");
    changes.year = 1999;
    tag.apply(changes);
    const QByteArray rendered = tag.render();
    const auto again = tf::tags::Id3v2Tag::parse(rendered);
    // A tag written back keeps the edit, and every other frame as it was stored.
    if (keepsAll) {
        FUZZ_CHECK(again.ok() && again.value());
        FUZZ_CHECK(again.value()->values().title == *changes.title);
        FUZZ_CHECK(framesKept(*again.value()) == kept);
    }

    // Saved into the file, the edit is there and the audio after the tag is as it was.
    tf::tags::TaggedFile tagged = tf::tags::TaggedFile::read(path);
    if (!keepsAll || !tagged.id3v2() || !tagged.stream())
        return 0;
    const qint64 tagRead = tagged.id3v2()->sizeRead();
    const qint64 audioEnd = bytes.size() - (tagged.id3v1() ? tf::tags::Id3v1Tag::kSize : 0);
    tf::tags::TaggedFile::Edit edit;
    edit.id3v1 = tagged.id3v1();
    edit.id3v2 = changes;
    if (tagged.save(edit).ok()) {
        FUZZ_CHECK(tagged.id3v2() && tagged.id3v2()->values().title == *changes.title);
        QFile written;
        FUZZ_CHECK(tf::core::files::open(written, path, QIODevice::ReadOnly).ok());
        const QByteArray now = written.readAll();
        const qint64 newTag = tagged.id3v2()->sizeRead();
        FUZZ_CHECK(now.mid(newTag, audioEnd - tagRead) == bytes.mid(tagRead, audioEnd - tagRead));
    }
    return 0;
}
