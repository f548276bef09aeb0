#pragma once

#include "tags/TagValues.h"

#include <QString>

#include <map>
#include <optional>

namespace tf::tags {

// The fields of a tag to set; a field without a value is left as the tag holds it. An empty
// text, a year or track of 0 removes the field.
struct TagChanges
{
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> comment;
    std::optional<QString> genre; // a name
    std::optional<int> year;
    std::optional<int> track;
    // User texts (TXXX frames) by their description, letter case not counting: "" removes one.
    std::map<QString, QString> userTexts;

    bool isEmpty() const
    {
        return !title && !artist && !album && !comment && !genre && !year && !track && userTexts.empty();
    }

    // Every field of values, as a change.
    static TagChanges allOf(const TagValues& values)
    {
        return {values.title, values.artist, values.album, values.comment,
                values.genre, values.year,   values.track, {}};
    }
};

} // namespace tf::tags
