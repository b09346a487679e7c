/*
 * Writes log lines to stderr and a size-bounded file, and hands them to sinks and a list of
 * problems. Write cleans each line and compares its kind with the current run; only the first few
 * of a run reach Emit, and EndRun later reports how many were held back. Emit starts a new file
 * through Rotate when the next line would not fit. The run's kind, level and count are shared
 * state, so a run has to be ended before another begins.
 */
#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <utility>

#include "platform/url.h"

namespace pf {

namespace {

// "Saved progress names tile 17 twice" and "... tile 4 twice" are one kind.
std::string KindOf(LogLevel level, std::string_view text) {
    // The level leads the kind, so equal texts of different levels stay apart. It also keeps a
    // kind from being empty, which is what EndRun leaves behind, so the next line starts a new
    // run.
    std::string kind(1, static_cast<char>('0' + static_cast<int>(level)));
    bool inNumber = false;
    for (char c : text) {
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (digit && inNumber) continue;
        kind += digit ? '#' : c;
        inNumber = digit;
    }
    return kind;
}

// The log names the player's files and addresses: a new one is the owner's only.
void CreatePrivate(const std::string& path) {
    // A file stream cannot be given a mode, so the file is made here before the stream opens it.
    // The mode applies only to a new file; an existing one keeps its mode and its content.
    if (int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600); fd >= 0)
        ::close(fd);
}

}  // namespace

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

Log::~Log() {
    EndRun();
}

std::string Log::Clean(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    // Redacting comes before escaping, so that Url sees the addresses as they were written.
    const std::string redacted = Url::RedactIn(text);
    std::string out;
    out.reserve(redacted.size());
    for (const char ch : redacted) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole. Other control bytes
        // become hex: 0x1b is written as \x1b.
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view raw) {
    // Once, here: every line of every writer is one line, and no address gives away a secret.
    const std::string clean = Clean(raw);
    const std::string_view text = clean;
    std::string kind = KindOf(level, text);
    if (kind != _runKind) {
        // EndRun reports with the old _runLevel, so it must run before the new kind and level are
        // stored.
        EndRun();
        _runKind = std::move(kind);
        _runLevel = level;
    }
    if (++_runCount <= RepeatsShown) Emit(level, text);
    if (level != LogLevel::Line) {
        // Bounded so a flood of warnings in a long run cannot grow without end.
        if (_problems.size() < 10000) _problems.push_back({level, std::string(text)});
    }
    // The loop runs over a copy, so a sink may add or remove sinks while it is called. Sinks also
    // get the repeats that Emit is spared.
    auto sinks = _sinks;
    for (auto& [id, sink] : sinks) sink(level, text);
}

void Log::EndRun() {
    if (_runCount > RepeatsShown) {
        const std::uint64_t more = _runCount - RepeatsShown;
        // Goes straight to Emit: through Write the summary would itself count as a line and start
        // a run. With three lines held back after a warning it reads "(the warning above came 3
        // more times)".
        Emit(_runLevel, "(the " + std::string(LevelName(_runLevel)) + " above came " + std::to_string(more) +
                            " more time" + (more == 1 ? "" : "s") + ")");
    }
    _runKind.clear();
    _runCount = 0;
}

void Log::Emit(LogLevel level, std::string_view text) {
    if (_echo) std::cerr << "[" << LevelName(level) << "] " << text << '\n';
    if (!_file.is_open()) return;
    // The 4 counts the two brackets, the space and the line end. An empty file is not rotated,
    // even for a line longer than the bound.
    const std::uintmax_t bytes = text.size() + std::string_view(LevelName(level)).size() + 4;
    if (_fileBytes > 0 && _fileBytes + bytes > _maxBytes) Rotate();
    _file << "[" << LevelName(level) << "] " << text << '\n';
    _file.flush();
    _fileBytes += bytes;
}

void Log::Rotate() {
    _file.close();
    std::error_code ec;
    // Replaces an earlier ".1", so one old file is kept. If the rename fails, the current file is
    // continued by appending, so its lines are not lost.
    std::filesystem::rename(_path, _path + ".1", ec);
    CreatePrivate(_path);
    _file.open(_path, ec ? std::ios::app : std::ios::trunc);
    _fileBytes = ec ? std::filesystem::file_size(_path, ec) : 0;
    if (ec) _fileBytes = 0;
}

void Log::OpenFile(const std::string& path, std::uintmax_t maxBytes) {
    EndRun();
    _path = path;
    _maxBytes = maxBytes;
    CreatePrivate(path);
    _file.open(path, std::ios::app);
    if (!_file.is_open()) {
        std::cerr << "[warning] Cannot open the log file " << path << '\n';
        return;
    }
    std::error_code ec;
    _fileBytes = std::filesystem::file_size(path, ec);
    if (ec) _fileBytes = 0;
    if (_fileBytes >= _maxBytes) Rotate();
}

std::uint64_t Log::AddSink(Sink sink) {
    // Ids count upwards and are not reused, so a late RemoveSink cannot hit a newer sink.
    _sinks.emplace_back(++_nextSink, std::move(sink));
    return _nextSink;
}

void Log::RemoveSink(std::uint64_t id) {
    std::erase_if(_sinks, [id](auto& s) { return s.first == id; });
}

std::vector<Log::Entry> Log::TakeProblems() {
    // Leaves the list empty, which makes room for new problems under the bound in Write.
    return std::exchange(_problems, {});
}

}  // namespace pf
