/*
 * Opens a SQLite file through a fixed sequence (create, connect, switch the journal, run the
 * schema, check, read) and hands back either a live connection or a classified failure with the
 * connection already closed. The primary result code decides the class, and only a damaged file is
 * renamed out of the way, after which the same sequence runs once more on the empty path. No state
 * is kept between calls; everything travels in the returned value.
 */
#include "platform/sqlite_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "platform/log.h"

namespace pf {

namespace {

// A null db means SQLite could not even allocate the connection, so there is no handle to ask for
// a message.
std::string ErrorOf(sqlite3* db, std::string_view what) {
    std::string text(what);
    text += ": ";
    text += db ? sqlite3_errmsg(db) : "out of memory";
    return text;
}

// The single text value of a one-row statement; its failure's code otherwise.
int Single(sqlite3* db, const char* sql, std::string& value) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The text belongs to the statement, so it is copied before the finalize below; an SQL
        // NULL becomes an empty string.
        value = text ? text : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        // No row at all counts as a failure, so a caller that gets SQLITE_OK has a value that was
        // really read.
        rc = SQLITE_ERROR;
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace

SqliteFile::Outcome SqliteFile::Classify(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff is 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Outcome::Damaged;
        default:
            return Outcome::Unavailable;
    }
}

bool SqliteFile::DiskFull(int code) {
    // The log's index is grown by writing to it; that fails only when the disk is full.
    return code == SQLITE_IOERR_SHMSIZE || (code & 0xff) == SQLITE_FULL;
}

std::string SqliteFile::Reason(int code) {
    // Tested before the switch because SQLITE_IOERR_SHMSIZE has the primary code of a plain I/O
    // error and would get SQLite's generic wording.
    if (DiskFull(code)) return "the disk is full";
    switch (code & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "the data folder cannot be written; nothing will be kept";
        default:
            return sqlite3_errstr(code);
    }
}

SqliteFile::Opened SqliteFile::Open(const std::string& path, std::string_view schema, int extraFlags,
                                    const Reader& read) {
    Opened result;
    sqlite3* db = nullptr;
    auto fail = [&](int rc, const std::string& what) {
        result.outcome = Classify(rc);
        result.code = rc == SQLITE_OK ? SQLITE_ERROR : rc;
        // The message lives in the connection, so it must be taken before the close.
        result.error = ErrorOf(db, what);
        sqlite3_close(db);
        result.db = nullptr;
        return std::move(result);
    };
    // SQLite makes new files 0644 less the umask, and its log and index take the file's own
    // mode; made here first, all three stay the owner's.
    if (int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600); fd >= 0)
        ::close(fd);
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | extraFlags, nullptr);
    // Extended codes are not switched on yet, so the detailed one is asked of the handle, which
    // usually exists even when opening fails.
    if (rc != SQLITE_OK) return fail(db ? sqlite3_extended_errcode(db) : rc, "cannot open " + path);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    // journal_mode is the first statement that reads the file, so a foreign file fails here.
    std::string mode;
    if (rc = Single(db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK)
        return fail(rc, "cannot read " + path);
    // SQLite answers with the mode in force instead of failing, so a refused switch is only a
    // warning and opening goes on.
    if (mode != "wal") result.warnings.push_back(path + " is not in WAL mode (" + mode + ")");

    const std::string setup =
        "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=" + std::to_string(JournalSizeLimit) + "; " +
        std::string(schema);
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_extended_errcode(db), "cannot prepare " + path);
    sqlite3_wal_autocheckpoint(db, CheckpointPages);

    std::string check;
    if (rc = Single(db, "PRAGMA quick_check", check); rc != SQLITE_OK)
        return fail(rc, "cannot check " + path);
    // Problems found by the check arrive as row text while the call itself succeeds, so the
    // outcome and code are set by hand here.
    if (check != "ok") {
        sqlite3_close(db);
        result.outcome = Outcome::Damaged;
        result.code = SQLITE_CORRUPT;
        result.error = "integrity check of " + path + " failed: " + check;
        return result;
    }
    // A failing reader must have finalized its statements, as sqlite3_close refuses a connection
    // that still has some.
    if (read)
        if (rc = read(db); rc != SQLITE_OK) return fail(rc, "cannot read " + path);
    result.outcome = Outcome::Ok;
    result.db = db;
    return result;
}

SqliteFile::Opened SqliteFile::OpenOrSetAside(const std::string& path, std::string_view schema, Log& log,
                                              std::string_view what, int extraFlags, const Reader& read) {
    const std::string name(what);
    Opened opened = Open(path, schema, extraFlags, read);
    if (opened.outcome != Outcome::Damaged) return opened;
    log.Error(name + " " + path + " is unreadable (" + opened.error + ")");
    if (auto moved = MoveAside(path)) {
        log.Error(name + ": kept the unreadable file as " + *moved + " and started empty");
        return Open(path, schema, extraFlags, read);
    }
    log.Error(name + ": cannot move " + path + " aside");
    return opened;
}

std::optional<std::string> SqliteFile::MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target;
    std::error_code ec;
    // The first name has no number; if it is taken, "-1", "-2" and so on are tried.
    for (int n = 0;; ++n) {
        target = path + ".corrupt-" + stamp + (n ? "-" + std::to_string(n) : "");
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec) return std::nullopt;
    // SQLite finds the log by the database's name, so it moves along under the new one; left
    // behind, it would sit beside the fresh file.
    for (const char* side : {"-wal", "-shm"})
        if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
    return target;
}

void SqliteFile::AfterFailedCommit(sqlite3* db) {
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

}  // namespace pf
