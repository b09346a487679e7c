#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pf {

class Log;

// How the game opens its SQLite files (the preference store, the analytics queue), so that both
// keep one rule: a write-ahead log with synchronous=NORMAL (a commit survives the process being
// killed), a small log checkpointed often, and only what SQLite itself calls damaged is set
// aside. A full disk, a read error or a folder that cannot be written says nothing about the
// file, which is then left exactly as it is. New files are made readable by their owner only.
class SqliteFile {
public:
    enum class Outcome { Ok, Damaged, Unavailable };

    struct Opened {
        Outcome outcome = Outcome::Unavailable;
        sqlite3* db = nullptr;  // the caller's to close, when Ok
        int code = 0;           // SQLite's extended code of the failure
        std::string error;
        std::vector<std::string> warnings;
    };

    // Pages in the write-ahead log before it is checkpointed. Small, so that on a nearly full
    // disk the log never holds the space the file itself needs (SQLite's default is 1000, 4 MB).
    static constexpr int CheckpointPages = 64;
    // A log longer than this is cut back after a checkpoint.
    static constexpr int JournalSizeLimit = 524288;

    // Reads what the caller needs from a checked file; SQLITE_OK, or the failure's code, which is
    // judged like any other (a damaged row makes the file damaged).
    using Reader = std::function<int(sqlite3*)>;

    // Opens path (made 0600 when missing), sets the log up, runs schema (statements that create
    // what is missing), checks the file and reads it. extraFlags are added to READWRITE | CREATE.
    static Opened Open(const std::string& path, std::string_view schema, int extraFlags = 0,
                       const Reader& read = {});
    // Open, and a damaged file is logged, moved aside and replaced by a new one. `what` names
    // the store in the log ("Preference store").
    static Opened OpenOrSetAside(const std::string& path, std::string_view schema, Log& log,
                                 std::string_view what, int extraFlags = 0, const Reader& read = {});

    // Damaged for SQLITE_CORRUPT and SQLITE_NOTADB (with their extended codes) only.
    static Outcome Classify(int code);
    // Renames the file and its side files to a free ".corrupt-<time>" name; that name.
    static std::optional<std::string> MoveAside(const std::string& path);
    // Why nothing can be written, for the player: "the disk is full", "the data folder cannot be
    // written; nothing will be kept", else SQLite's own words.
    static std::string Reason(int code);
    static bool DiskFull(int code);
    // After a commit failed: a full disk may be the log's own doing, so the log is moved into
    // the file and cut back, giving its space to the next try.
    static void AfterFailedCommit(sqlite3* db);
};

}  // namespace pf
