#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace pf {

// A value read from outside the program (a file, the network, stored bytes), or the text of what
// went wrong. Callers branch on ok(); reading the value of a failure is a programmer error.
template <class T>
class Result {
public:
    static Result Ok(T value) { return Result(std::move(value), {}); }
    static Result Error(std::string error) { return Result(std::nullopt, std::move(error)); }

    bool ok() const { return _value.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return *_value;
    }
    const T& value() const& {
        assert(ok());
        return *_value;
    }
    T&& value() && {
        assert(ok());
        return std::move(*_value);
    }
    // Empty on success.
    const std::string& error() const { return _error; }

    T ValueOr(T fallback) const& { return ok() ? *_value : std::move(fallback); }

private:
    Result(std::optional<T> value, std::string error) : _value(std::move(value)), _error(std::move(error)) {}

    std::optional<T> _value;
    std::string _error;
};

// For operations that produce nothing but can fail (writing a file).
template <>
class Result<void> {
public:
    static Result Ok() { return Result(true, {}); }
    static Result Error(std::string error) { return Result(false, std::move(error)); }

    bool ok() const { return _ok; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return _error; }

private:
    Result(bool ok, std::string error) : _ok(ok), _error(std::move(error)) {}

    bool _ok;
    std::string _error;
};

}  // namespace pf
