/*
 * Splits one script line into words and turns arguments into checked numbers. The constructor does
 * all the splitting and keeps the words, the raw text after the command, and an error if the line
 * is malformed. Commands then check their argument count with ExpectArgs before reading arguments
 * by index. The number readers return errors that quote the offending word, and Number writes
 * floats back for messages and dumps.
 */
#include "driver/driver_line.h"

#include <charconv>
#include <cmath>

namespace pf {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A control character could cut a path short (NUL) or reach a stored key unseen.
bool IsControl(char c) {
    // Through unsigned char, bytes of UTF-8 text from 0x80 up stay large; as negative chars they
    // would fall below 0x20 and be refused.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

// The high four bits pick the first digit and the low four the second: 27 is 1 and 11, giving
// "0x1b".
std::string Hex(char c) {
    static constexpr char Digits[] = "0123456789abcdef";
    const auto u = static_cast<unsigned char>(c);
    return std::string("0x") + Digits[u >> 4] + Digits[u & 15];
}

}  // namespace

// A blank or comment line ends with no words and no error, while a malformed one ends with no
// words and an error set.
DriverLine::DriverLine(int number, std::string_view text) : _number(number) {
    // Files written on Windows end their lines in CR LF.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // Runs over the whole line before the comment test, so a control character inside a comment is
    // an error too.
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (IsControl(text[k])) {
            _error = "the line holds the control character " + Hex(text[k]) + " at column " +
                     std::to_string(k + 1);
            return;
        }
    }
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Only a # that opens the line starts a comment; later on it is part of a word.
    if (i == text.size() || text[i] == '#') return;
    while (i < text.size()) {
        std::string word;
        if (text[i] == '"') {
            // "a b" is one word; \" and \\ stand for a quote and a backslash.
            const std::size_t open = i++;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before another character stays as it is, so "a\b" keeps its
                // backslash.
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) c = text[i++];
                word += c;
            }
            if (!closed) {
                _error = "the quote at column " + std::to_string(open + 1) + " is never closed";
                _words.clear();
                return;
            }
            // Here i is already one past the closing quote, so counted from 1 it is that quote's
            // own column: for "a"b, i is 3.
            if (i < text.size() && !IsBlank(text[i])) {
                _error = "a closing quote must end the word (column " + std::to_string(i) + ")";
                _words.clear();
                return;
            }
        } else {
            const std::size_t start = i;
            while (i < text.size() && !IsBlank(text[i])) {
                if (text[i] == '"') {
                    _error =
                        "a quote inside a word (column " + std::to_string(i + 1) + "); quote the whole word";
                    _words.clear();
                    return;
                }
                ++i;
            }
            word = std::string(text.substr(start, i - start));
        }
        _words.push_back(std::move(word));
        while (i < text.size() && IsBlank(text[i])) ++i;
        // Taken once, after the first word, so the rest keeps its inner spacing and quotes as
        // typed.
        if (_words.size() == 1) {
            std::string_view rest = text.substr(i);
            while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
            _rest = std::string(rest);
        }
    }
    // One quoted word after the command is the rest itself, without its quotes.
    if (_words.size() == 2) _rest = _words[1];
}

// Both bounds are inclusive, and the command word is not meant by the usage's argument count.
Result<void> DriverLine::ExpectArgs(int min, int max, std::string_view usage) const {
    if (ArgCount() < min || ArgCount() > max) return Result<void>::Error("usage: " + std::string(usage));
    return Result<void>::Ok();
}

// The end check refuses trailing characters, as in "12x", and from_chars takes no leading plus. A
// number too large for 64 bits gets the "not a whole number" message, not the range one.
Result<std::int64_t> DriverLine::Int(int index, std::int64_t min, std::int64_t max) const {
    const std::string& word = Arg(index);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        return Result<std::int64_t>::Error("'" + word + "' is not a whole number");
    if (value < min || value > max)
        return Result<std::int64_t>::Error(word + " is outside " + std::to_string(min) + " to " +
                                           std::to_string(max));
    return Result<std::int64_t>::Ok(value);
}

// from_chars reads no minus sign into an unsigned type, so "-1" fails here and does not wrap round
// to a huge value.
Result<std::uint64_t> DriverLine::Unsigned(int index) const {
    const std::string& word = Arg(index);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        return Result<std::uint64_t>::Error("'" + word + "' is not a whole number of 0 or more");
    return Result<std::uint64_t>::Ok(value);
}

Result<float> DriverLine::Float(int index, float min, float max) const {
    const std::string& word = Arg(index);
    float value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars accepts "inf" and "nan", so finiteness needs its own test; a NaN would also slip
    // through the range comparison below, where both tests are false.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return Result<float>::Error("'" + word + "' is not a number");
    if (value < min || value > max)
        return Result<float>::Error(word + " is outside " + Number(min) + " to " + Number(max));
    return Result<float>::Ok(value);
}

// Writes the shortest text that reads back as the same float, independent of locale: 0.1f gives
// "0.1".
std::string DriverLine::Number(float value) {
    // Negative zero compares equal to 0, so the assignment replaces it with positive zero.
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

}  // namespace pf
