#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

enum class LogLevel { Line, Warning, Error };

// The game's one logger: three levels, to standard error and to a log file, plus sinks that
// tests and the script driver use to read what was logged.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    struct Entry {
        LogLevel level;
        std::string text;
    };

    void Line(std::string_view text) { Write(LogLevel::Line, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    void SetEchoToStderr(bool echo) { _echo = echo; }
    // Appends to the file; an unopenable file is reported once on standard error and skipped.
    void OpenFile(const std::string& path);
    std::uint64_t AddSink(Sink sink);
    void RemoveSink(std::uint64_t id);

    // Warnings and errors since the last call.
    std::vector<Entry> TakeProblems();

    static const char* LevelName(LogLevel level);

private:
    bool _echo = true;
    std::ofstream _file;
    std::vector<std::pair<std::uint64_t, Sink>> _sinks;
    std::uint64_t _nextSink = 0;
    std::vector<Entry> _problems;
};

}  // namespace pf
