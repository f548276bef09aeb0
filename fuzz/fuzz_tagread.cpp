// The tag reading that TagLib does for the program: the ID3v2 tag at the start of an MP3, the
// RIFF INFO list and "id3 " chunk of a WAV, and an edit written back over the tag read.
#include "FuzzCheck.h"
#include "FuzzFile.h"
#include "core/FileAccess.h"
#include "tags/Id3v2Tag.h"
#include "tags/TagCarrier.h"
#include "tags/WavTags.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".mp3");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString& path = file.write(data, size);

    (void)tf::tags::WavTags::read(path);
    (void)tf::tags::TagCarrier::readMp3(path);

    auto parsed = tf::tags::Id3v2Tag::parse(bytes);
    if (!parsed.ok() || !parsed.value())
        return 0;
    tf::tags::Id3v2Tag tag = std::move(parsed).value().value();
    (void)tag.values();
    const bool keepsAll = tag.writeProblem().isEmpty();
    tf::tags::TagChanges changes;
    changes.title = QStringLiteral("Fuzz \u00e4\u4e2d");
    changes.year = 1999;
    tag.apply(changes);
    const QByteArray rendered = tag.render();
    const auto again = tf::tags::Id3v2Tag::parse(rendered);
    // A tag that TagLib writes back whole keeps the edit.
    if (keepsAll) {
        FUZZ_CHECK(again.ok() && again.value());
        FUZZ_CHECK(again.value()->values().title == *changes.title);
    }

    // Written over the tag read, the edit is there and the rest of the file is as it was.
    if (keepsAll && tag.replaceIn(path).ok()) {
        const auto reread = tf::tags::Id3v2Tag::readFile(path);
        FUZZ_CHECK(reread.ok() && reread.value());
        FUZZ_CHECK(reread.value()->values().title == *changes.title);
        QFile written;
        FUZZ_CHECK(tf::core::files::open(written, path, QIODevice::ReadOnly).ok());
        const QByteArray now = written.readAll();
        FUZZ_CHECK(now.mid(reread.value()->sizeRead()) == bytes.mid(tag.sizeRead()));
    }
    return 0;
}
