#pragma once

#include <QString>

namespace tf::conversion {

// The result of one step of a conversion: success, or a failure with the reason in words.
struct Outcome
{
    bool ok = true;
    QString reason;

    static Outcome success() { return {}; }
    static Outcome failure(const QString& why) { return {false, why}; }
};

} // namespace tf::conversion
