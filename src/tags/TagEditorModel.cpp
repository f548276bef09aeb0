#include "tags/TagEditorModel.h"

#include "tags/GenreTable.h"

#include <algorithm>

namespace tf::tags {

void TagEditorModel::read(const QString& path)
{
    path_ = path;
    reread(HeaderFormat::Variant::Load);
}

void TagEditorModel::reread(HeaderFormat::Variant variant)
{
    mp3Info_.reset();
    const core::Result<Mp3OpenFailure> opened = mp3Info_.open(path_);
    headerRead_ = opened.ok();
    readFailure_ = opened.reason();
    variant_ = variant;
    if (mp3Info_.hasTag()) {
        genreRead_ = mp3Info_.genre();
        genrePicked_ = false;
    }
}

std::optional<QStringList> TagEditorModel::headerLabels(const QLocale& locale) const
{
    if (!headerRead_)
        return std::nullopt;
    return HeaderFormat::headerLabels(mp3Info_, variant_, locale);
}

QStringList TagEditorModel::genreNames()
{
    QStringList names = GenreTable::fillGenreList();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString TagEditorModel::genreName() const
{
    return GenreTable::genreName(mp3Info_.genre());
}

core::Result<TagFailure> TagEditorModel::save(const QString& genreShown)
{
    struct Field
    {
        QString (Mp3Info::*get)() const;
        void (Mp3Info::*set)(const QString&);
    };
    static constexpr Field kFields[] = {
        {&Mp3Info::artist, &Mp3Info::setArtist},
        {&Mp3Info::title, &Mp3Info::setTitle},
        {&Mp3Info::album, &Mp3Info::setAlbum},
        {&Mp3Info::comment, &Mp3Info::setComment},
    };
    QStringList before;
    for (const Field& field : kFields) {
        before.append((mp3Info_.*field.get)());
        if (before.last().isEmpty())
            (mp3Info_.*field.set)(QStringLiteral(" "));
    }
    if (!genrePicked_ && genreRead_ && !GenreTable::hasEntry(*genreRead_))
        mp3Info_.setGenre(*genreRead_);
    else
        mp3Info_.setGenre(GenreTable::genreNumber(genreShown));

    const core::Result<TagFailure> result = mp3Info_.write();
    if (!result.ok()) {
        for (int i = 0; i < 4; ++i)
            (mp3Info_.*kFields[i].set)(before.at(i));
        return result;
    }
    reread(HeaderFormat::Variant::AfterSave);
    return result;
}

core::Result<TagFailure> TagEditorModel::remove()
{
    const core::Result<TagFailure> result = mp3Info_.remove();
    if (result.ok())
        genreRead_.reset();
    return result;
}

} // namespace tf::tags
