/*
 * Parses a command's arguments in a single pass, placing each in positional_ or, through findLong
 * and findShort, in given_ under the option's long name. The first usage error stops parse, and
 * fail keeps its message in error_. isSet, value and values only read given_, so they mean
 * something only after parse. A repeated option appends each value in order.
 */
#include "cli/OptionParser.h"

#include "cli/Console.h"

namespace tf::cli {

OptionParser::OptionParser(QList<Option> options) : options_(std::move(options)) {}

bool OptionParser::fail(const QString& problem)
{
    // Returning false lets callers write return fail(...) in one step.
    error_ = problem;
    return false;
}

const OptionParser::Option* OptionParser::findLong(const QString& given)
{
    QList<const Option*> candidates;
    for (const Option& option : std::as_const(options_)) {
        // An exact name wins even when it prefixes another: with --dry and --dry-run, "dry" gives
        // --dry.
        if (option.name == given)
            return &option;
        // An empty name, as in "--=x", matches nothing and is reported as unknown.
        if (!given.isEmpty() && option.name.startsWith(given))
            candidates.append(&option);
    }
    if (candidates.size() == 1)
        return candidates.constFirst();
    if (candidates.isEmpty()) {
        fail(QStringLiteral("unknown option '--%1'").arg(Console::shown(given)));
        return nullptr;
    }
    QStringList names;
    for (const Option* option : std::as_const(candidates))
        names << QStringLiteral("--") + option->name;
    fail(QStringLiteral("ambiguous option '--%1' (%2)")
             .arg(Console::shown(given), names.join(QStringLiteral(", "))));
    return nullptr;
}

const OptionParser::Option* OptionParser::findShort(QChar letter)
{
    for (const Option& option : std::as_const(options_)) {
        // A letter of 0 means no short name, so such an option is never found by a character.
        if (option.letter != 0 && QLatin1Char(option.letter) == letter)
            return &option;
    }
    fail(QStringLiteral("unknown option '-%1'").arg(Console::shown(QString(letter))));
    return nullptr;
}

bool OptionParser::parse(const QStringList& arguments)
{
    const QString dash = QStringLiteral("-");
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After "--", every word is positional, even one starting with '-'.
        if (optionsEnded || argument == dash || !argument.startsWith(QLatin1Char('-'))) {
            positional_.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            // For "--out=a.mp3", equals is 5 and mid(2, 3) gives "out".
            const QString given = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const Option* option = findLong(given);
            if (!option)
                return false;
            QString value;
            if (equals >= 0) {
                if (!option->takesValue)
                    return fail(QStringLiteral("option '--%1' takes no value").arg(option->name));
                value = argument.mid(equals + 1);
            } else if (option->takesValue) {
                // The next word is taken whatever it is, so "--output -q" gives output the value
                // "-q".
                if (i + 1 >= arguments.size())
                    return fail(QStringLiteral("option '--%1' needs a value").arg(option->name));
                value = arguments[++i];
            }
            // An option without a value stores an empty string, so isSet still finds it.
            given_[option->name].append(value);
            continue;
        }
        // One or more short options; one that takes a value takes the rest of the word, or
        // the next word.
        for (qsizetype j = 1; j < argument.size(); ++j) {
            const Option* option = findShort(argument.at(j));
            if (!option)
                return false;
            if (!option->takesValue) {
                given_[option->name].append(QString());
                continue;
            }
            // For "-qj2", 'q' is stored, then 'j' takes mid(3), "2"; "-o-" gives o the value "-".
            QString value = argument.mid(j + 1);
            if (value.isEmpty()) {
                if (i + 1 >= arguments.size())
                    return fail(
                        QStringLiteral("option '-%1' needs a value").arg(QLatin1Char(option->letter)));
                value = arguments[++i];
            }
            given_[option->name].append(value);
            // The rest of the word was the value, so no more letters are read.
            break;
        }
    }
    return true;
}

bool OptionParser::isSet(const QString& name) const
{
    return given_.contains(name);
}

QString OptionParser::value(const QString& name) const
{
    const auto it = given_.constFind(name);
    // Empty both when the option is absent and when it was given without a value.
    return it == given_.constEnd() ? QString() : it->constLast();
}

QStringList OptionParser::values(const QString& name) const
{
    return given_.value(name);
}

} // namespace tf::cli
