#pragma once

#include <QValidator>

namespace tf::windows {

// Accepts text only while every character of it has a Windows-1252 byte, the code page of the
// ID3v1 text fields. A line edit that uses it refuses a typed character, or a whole pasted or
// dropped text, that holds anything else, and signals inputRejected().
class Windows1252Validator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

} // namespace tf::windows
