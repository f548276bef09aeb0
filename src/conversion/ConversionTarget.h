#pragma once

#include <QString>

namespace tf::conversion {

// What a conversion does with one entry, by the rules the runs apply at each file's turn: an
// entry of the type the run skips (its extension, any letter case) or one that names no
// existing file (for the window's runs no hidden one either) is skipped; any other is converted into its text
// with its extension, whatever its length, replaced by the output extension (or that appended where the name
// has none), unless that output would replace the input or is a folder.
class ConversionTarget
{
public:
    enum class Kind
    {
        Skip,
        Convert,
        Fail,
    };

    // Whether a hidden file (its name starts with a dot) is skipped, as the window's runs skip
    // it, or converted, as a command line converts the files it is given by name.
    enum class HiddenFiles
    {
        Skipped,
        Converted,
    };

    // outputFolder "" puts the output beside the input; otherwise into that folder under the
    // same file name.
    static ConversionTarget examine(const QString& input, const QString& skippedExtension,
                                    const QString& outputExtension, const QString& outputFolder = QString(),
                                    HiddenFiles hidden = HiddenFiles::Skipped);

    // The entry without its extension (the last dot of its file name and what follows); the
    // entry itself when its name has no dot, or only the one that starts it.
    static QString withoutExtension(const QString& input);

    // An entry skipped, or one that ends the run, for a reason of the caller's own.
    static ConversionTarget skipped(QString reason);
    static ConversionTarget failed(QString reason);
    // An entry converted into output, named by the caller (a stream's).
    static ConversionTarget convertedInto(QString output);

    // Both name one file (the same text, or the same file reached by links).
    static bool sameFile(const QString& a, const QString& b);
    // The file that naming output replaces: the entry in its real folder (a link there is
    // replaced, not followed).
    static QString replacedFile(const QString& output);

    Kind kind() const { return kind_; }
    const QString& output() const { return output_; }     // for Convert
    const QString& reason() const { return reason_; }     // why it is skipped or fails
    bool replacesInput() const { return replacesInput_; } // fails: the output would be the input

private:
    ConversionTarget(Kind kind, QString output, QString reason);

    Kind kind_;
    QString output_;
    QString reason_;
    bool replacesInput_ = false;
};

} // namespace tf::conversion
