/*
 * Splits one line of driver input into words and turns single words into checked numbers. The
 * constructor does all the splitting; the number readers then work on the stored words and report
 * failure as a Result whose text quotes the word.
 */
#include "app/driver_line.h"

#include <charconv>
#include <cmath>

namespace pf {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

// A blank line, or one whose first visible character is #, leaves no words. A # further along is
// an ordinary character.
DriverLine::DriverLine(int number, std::string_view text) : _number(number) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size() || text[i] == '#') return;
    while (i < text.size()) {
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        _words.emplace_back(text.substr(start, i - start));
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (_words.size() == 1) {
            // Reached for the first word only. The rest keeps its inner spacing: "say  a  b "
            // gives the words say, a and b, but the rest "a  b".
            std::string_view rest = text.substr(i);
            while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
            _rest = std::string(rest);
        }
    }
}

Result<void> DriverLine::ExpectArgs(int min, int max, std::string_view usage) const {
    if (ArgCount() < min || ArgCount() > max) return Result<void>::Error("usage: " + std::string(usage));
    return Result<void>::Ok();
}

Result<std::int64_t> DriverLine::Int(int index, std::int64_t min, std::int64_t max) const {
    const std::string& word = Arg(index);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 and only the end
    // check refuses it. Overflow also ends here.
    if (ec != std::errc() || end != word.data() + word.size())
        return Result<std::int64_t>::Error("'" + word + "' is not a whole number");
    if (value < min || value > max)
        return Result<std::int64_t>::Error(word + " is outside " + std::to_string(min) + " to " +
                                           std::to_string(max));
    return Result<std::int64_t>::Ok(value);
}

Result<std::uint64_t> DriverLine::Unsigned(int index) const {
    const std::string& word = Arg(index);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping
    // round.
    if (ec != std::errc() || end != word.data() + word.size())
        return Result<std::uint64_t>::Error("'" + word + "' is not a whole number of 0 or more");
    return Result<std::uint64_t>::Ok(value);
}

Result<float> DriverLine::Float(int index, float min, float max) const {
    const std::string& word = Arg(index);
    float value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars accepts "inf" and "nan", and a NaN would pass the range test below, since both
    // comparisons are false for it.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return Result<float>::Error("'" + word + "' is not a number");
    if (value < min || value > max)
        return Result<float>::Error(word + " is outside " + Number(min) + " to " + Number(max));
    return Result<float>::Ok(value);
}

std::string DriverLine::Number(float value) {
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    // Writes the shortest text that reads back as the same float, with no terminator, so r.ptr
    // marks the end.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

}  // namespace pf
