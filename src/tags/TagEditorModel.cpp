#include "tags/TagEditorModel.h"

#include "tags/GenreTable.h"
#include "tags/TagFieldRules.h"
#include "tags/TagTexts.h"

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
        const QString& name;
        QString (Mp3Info::*get)() const;
        void (Mp3Info::*set)(const QString&);
    };
    const Field fields[] = {
        {texts::kArtistField, &Mp3Info::artist, &Mp3Info::setArtist},
        {texts::kTitleField, &Mp3Info::title, &Mp3Info::setTitle},
        {texts::kAlbumField, &Mp3Info::album, &Mp3Info::setAlbum},
        {texts::kCommentField, &Mp3Info::comment, &Mp3Info::setComment},
    };
    QStringList before;
    for (const Field& field : fields) {
        const QString problem = TagFieldRules::characterProblem((mp3Info_.*field.get)());
        if (!problem.isEmpty())
            return core::Result<TagFailure>::failure(TagFailure::TextNotHeld,
                                                     texts::kTextNotHeld.arg(field.name, problem));
        before.append((mp3Info_.*field.get)());
    }
    for (const Field& field : fields) {
        if ((mp3Info_.*field.get)().isEmpty())
            (mp3Info_.*field.set)(QStringLiteral(" "));
    }
    // The track number keeps its place; the comment gives up what does not fit beside it.
    mp3Info_.setComment(mp3Info_.comment().left(commentLength()));
    if (!genrePicked_ && genreRead_ && !GenreTable::hasEntry(*genreRead_))
        mp3Info_.setGenre(*genreRead_);
    else
        mp3Info_.setGenre(GenreTable::genreNumber(genreShown));

    const core::Result<TagFailure> result = mp3Info_.write();
    if (!result.ok()) {
        for (int i = 0; i < 4; ++i)
            (mp3Info_.*fields[i].set)(before.at(i));
        return result;
    }
    reread(HeaderFormat::Variant::AfterSave);
    return result;
}

int TagEditorModel::commentLength() const
{
    return TagFieldRules::commentLength(mp3Info_.track());
}

core::Result<TagFailure> TagEditorModel::remove()
{
    const core::Result<TagFailure> result = mp3Info_.remove();
    if (result.ok())
        genreRead_.reset();
    return result;
}

} // namespace tf::tags
