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
// tests and the script driver use to read what was logged. Every text is cleaned first (Clean).
//
// A flood cannot fill the disk: the file is rotated past a size (one older file is kept, with
// ".1" added), and a run of messages of one kind (the same text but for its numbers) is written
// a few times, then as a count once the run ends. Sinks still see every message.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    struct Entry {
        LogLevel level;
        std::string text;
    };

    static constexpr std::uintmax_t MaxFileBytes = 1024 * 1024;
    // Messages of one run that are written before the rest is counted.
    static constexpr int RepeatsShown = 3;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Line(std::string_view text) { Write(LogLevel::Line, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    void SetEchoToStderr(bool echo) { _echo = echo; }
    // Appends to the file, rotated once it holds maxBytes; an unopenable file is reported once
    // on standard error and skipped.
    void OpenFile(const std::string& path, std::uintmax_t maxBytes = MaxFileBytes);
    std::uint64_t AddSink(Sink sink);
    void RemoveSink(std::uint64_t id);

    // Warnings and errors since the last call.
    std::vector<Entry> TakeProblems();

    static const char* LevelName(LogLevel level);
    // What is written for a text: user names, passwords and query values of addresses replaced
    // by "***", control characters escaped (\n, \x1b), so that no text can forge a line.
    static std::string Clean(std::string_view text);

private:
    void Emit(LogLevel level, std::string_view text);
    void EndRun();
    void Rotate();

    bool _echo = true;
    std::ofstream _file;
    std::string _path;
    std::uintmax_t _maxBytes = MaxFileBytes;
    std::uintmax_t _fileBytes = 0;
    std::vector<std::pair<std::uint64_t, Sink>> _sinks;
    std::uint64_t _nextSink = 0;
    std::vector<Entry> _problems;
    // The run of messages of one kind being written.
    std::string _runKind;
    LogLevel _runLevel = LogLevel::Line;
    std::uint64_t _runCount = 0;
};

}  // namespace pf
