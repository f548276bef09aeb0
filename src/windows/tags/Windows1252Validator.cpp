/*
 * Judges the whole text at once: Acceptable when every character has a Windows-1252 byte,
 * otherwise Invalid, with no partial state.
 */
#include "windows/tags/Windows1252Validator.h"

#include "core/Windows1252.h"

namespace tf::windows {

QValidator::State Windows1252Validator::validate(QString& input, int&) const
{
    return core::Windows1252::canEncode(input) ? Acceptable : Invalid;
}

} // namespace tf::windows
