#pragma once

#include <QString>

namespace tf::tags {

// The fields a tag carries from one file to another, whatever the kind of tag: texts as
// Unicode, the year and the track as numbers (0 for none), the genre as a name.
struct TagValues
{
    QString title;
    QString artist;
    QString album;
    QString comment;
    QString genre;
    int year = 0;
    int track = 0;
    QString date;      // the date as a tag writes it ("2003-05-06"), where one does; year is its year
    QString trackText; // the track as a tag writes it ("3/12"), where one does; track is its number

    bool isEmpty() const
    {
        return title.isEmpty() && artist.isEmpty() && album.isEmpty() && comment.isEmpty() &&
               genre.isEmpty() && year <= 0 && track <= 0;
    }

    // Takes other's value for each field this one leaves empty.
    void fillFrom(const TagValues& other);

    // The number a year or track text starts with ("2024-05-01", "3/12"); 0 where none does.
    static int numberAtStart(const QString& text);
};

} // namespace tf::tags
