#include "platform/log.h"

#include <iostream>
#include <utility>

namespace pf {

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Line:
            return "line";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "line";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (_echo) std::cerr << "[" << LevelName(level) << "] " << text << '\n';
    if (_file.is_open()) {
        _file << "[" << LevelName(level) << "] " << text << '\n';
        _file.flush();
    }
    if (level != LogLevel::Line) {
        // Bounded so a flood of warnings in a long run cannot grow without end.
        if (_problems.size() < 10000) _problems.push_back({level, std::string(text)});
    }
    auto sinks = _sinks;
    for (auto& [id, sink] : sinks) sink(level, text);
}

void Log::OpenFile(const std::string& path) {
    _file.open(path, std::ios::app);
    if (!_file.is_open()) std::cerr << "[warning] Cannot open the log file " << path << '\n';
}

std::uint64_t Log::AddSink(Sink sink) {
    _sinks.emplace_back(++_nextSink, std::move(sink));
    return _nextSink;
}

void Log::RemoveSink(std::uint64_t id) {
    std::erase_if(_sinks, [id](auto& s) { return s.first == id; });
}

std::vector<Log::Entry> Log::TakeProblems() {
    return std::exchange(_problems, {});
}

}  // namespace pf
