#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace tf::core {

// The code of a failure that callers need not tell apart from other failures.
enum class Failure
{
    Failed,
};

// The outcome of an operation that can fail: success, or a failure with a code (for callers
// that react to the kind of failure) and a reason in words (for the user or the log). An
// operation that produces something on success carries it as the value; a failure's value is
// the Value type's empty one.
//
//     Result<> r = doIt();                                  // code Failure::Failed
//     Result<TagWriteFailure> w = tag.save();               // a code of the caller's choice
//     if (!w) show(w.reason());
//     Result<ReadFailure, QStringList> lines = readAll();   // lines.value() on success
template <typename Code = Failure, typename Value = void> class [[nodiscard]] Result
{
    static_assert(std::is_enum_v<Code>, "the code of a failure is an enum");
    static constexpr bool kHasValue = !std::is_void_v<Value>;
    struct NoValue
    {
    };
    using Stored = std::conditional_t<kHasValue, Value, NoValue>;

public:
    Result() = default; // success (with an empty value)

    template <typename V = Value, typename = std::enable_if_t<std::is_void_v<V>>> static Result success()
    {
        return {};
    }
    template <typename V = Value, typename = std::enable_if_t<!std::is_void_v<V>>>
    static Result success(V value)
    {
        Result r;
        r.value_ = std::move(value);
        return r;
    }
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

    // What the operation produced; the empty value when it failed.
    template <typename V = Value, typename = std::enable_if_t<!std::is_void_v<V>>> const V& value() const&
    {
        return value_;
    }
    template <typename V = Value, typename = std::enable_if_t<!std::is_void_v<V>>> V value() &&
    {
        return std::move(value_);
    }

private:
    std::optional<Code> code_;
    QString reason_;
    Stored value_{};
};

} // namespace tf::core
