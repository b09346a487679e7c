#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace pf {

// One line of a driver script, split into words, with the number readers the commands share.
// A word in double quotes may hold blanks ("my shots/a b.png"; \" and \\ inside stand for a
// quote and a backslash). A line holding a control character (NUL, ESC, ...) or an unclosed
// quote is refused as a whole. The readers refuse what a careless script would get wrong
// silently: trailing junk ("3x"), values out of range, NaN and infinity.
class DriverLine {
public:
    DriverLine(int number, std::string_view text);

    int Number() const { return _number; }
    // Why the line cannot be read; empty when it can.
    const std::string& Error() const { return _error; }
    // Blank lines and comments carry no command.
    bool IsEmpty() const { return _words.empty(); }
    const std::string& Command() const { return _words.front(); }
    // Words after the command.
    int ArgCount() const { return static_cast<int>(_words.size()) - 1; }
    const std::string& Arg(int index) const { return _words[static_cast<std::size_t>(index) + 1]; }
    // The text after the command word with its surrounding blanks trimmed (a path may hold
    // spaces); a single quoted word, without its quotes.
    const std::string& Rest() const { return _rest; }

    // Ok when the line has between min and max arguments.
    Result<void> ExpectArgs(int min, int max, std::string_view usage) const;
    Result<std::int64_t> Int(int index, std::int64_t min, std::int64_t max) const;
    Result<std::uint64_t> Unsigned(int index) const;
    Result<float> Float(int index, float min, float max) const;

    // Numbers in the driver's answers: the shortest text that reads back as the same float.
    static std::string Number(float value);

private:
    int _number;
    std::vector<std::string> _words;
    std::string _rest;
    std::string _error;
};

}  // namespace pf
