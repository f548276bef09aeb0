#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tf::cli {

// The options of a command, taken as GNU getopt_long takes them, so that the tool reads its
// command line as the shell's other tools do: a long option as --name, --name=VALUE or
// --name VALUE, also by a prefix of its name that no other option shares (--dry for
// --dry-run); short options alone or bundled (-qj2 is -q -j 2, -o- gives -o the value -);
// options and arguments in any order; "--" ends the options, so that an argument after it
// that starts with '-' is a name; "-" alone is an argument (standard input).
class OptionParser
{
public:
    struct Option
    {
        QString name;            // the long name, without "--"
        char letter = 0;         // the short name, 0 for none
        bool takesValue = false; // a value follows, in the same word or the next
    };

    explicit OptionParser(QList<Option> options);

    // Reads arguments (without the program's and the command's name); false on a usage error,
    // which errorText() tells.
    bool parse(const QStringList& arguments);
    const QString& errorText() const { return error_; }

    // By the option's long name.
    bool isSet(const QString& name) const;
    // The value given last; "" when none was given.
    QString value(const QString& name) const;
    // Every value given, in order.
    QStringList values(const QString& name) const;
    const QStringList& positionalArguments() const { return positional_; }

private:
    // The option that a long name (or a prefix of one) names; nullptr with error_ set.
    const Option* findLong(const QString& given);
    const Option* findShort(QChar letter);
    bool fail(const QString& problem);

    QList<Option> options_;
    QMap<QString, QStringList> given_; // long name: the values given ("" for each without one)
    QStringList positional_;
    QString error_;
};

} // namespace tf::cli
