#pragma once

#include <QString>

#include <optional>
#include <type_traits>

namespace tf {

// The code of a failure that callers need not tell apart from other failures.
enum class Failure
{
    Failed,
};

// The outcome of an operation that can fail: success, or a failure with a code (for callers
// that react to the kind of failure) and a reason in words (for the user or the log).
//
//     Result<> r = doIt();                       // code Failure::Failed
//     Result<TagWriteFailure> w = tag.save();    // a code of the caller's choice
//     if (!w) show(w.reason());
template <typename Code = Failure> class [[nodiscard]] Result
{
    static_assert(std::is_enum_v<Code>, "the code of a failure is an enum");

public:
    Result() = default; // success

    static Result success() { return {}; }
    static Result failure(Code code, QString reason)
    {
        Result r;
        r.code_ = code;
        r.reason_ = std::move(reason);
        return r;
    }
    template <typename C = Code, typename = std::enable_if_t<std::is_same_v<C, Failure>>>
    static Result failure(QString reason)
    {
        return failure(Failure::Failed, std::move(reason));
    }

    bool ok() const { return !code_.has_value(); }
    explicit operator bool() const { return ok(); }
    // The failure's code; only meaningful when !ok().
    Code code() const { return code_.value_or(Code{}); }
    // Why it failed ("" on success).
    const QString& reason() const { return reason_; }

private:
    std::optional<Code> code_;
    QString reason_;
};

} // namespace tf
