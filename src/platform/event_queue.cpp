/*
 * Carries text records from callers into a SQLite table on one background thread and hands them
 * back in id order. Append only fills a pending list under the state lock and wakes the writer,
 * which swaps the list out, commits it as one transaction and trims the table to its capacity.
 * Reads, removals and clearing use the same connection on the caller's thread, so they take the
 * database lock, and it comes before the state lock when both are held. A failed batch returns to
 * the front of the pending list until the next append or the shutdown.
 */
#include "platform/event_queue.h"

#include <sqlite3.h>

#include <iterator>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_file.h"

namespace pf {

namespace {

// The text must be fetched before the next call on the connection, which may replace it. A null
// handle means SQLite could not even allocate the connection.
std::string SqliteError(sqlite3* db, std::string_view what) {
    std::string text(what);
    text += ": ";
    text += db ? sqlite3_errmsg(db) : "out of memory";
    return text;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

// The connection and its prepared statements; every value goes in through a parameter.
class EventQueue::Statements {
public:
    // Takes ownership of db, which the destructor closes. A statement that fails to prepare stays
    // null, and Ready is how the caller learns of it.
    explicit Statements(sqlite3* db) : _db(db) {
        Prepare("INSERT INTO events(text) VALUES(?1)", &insert);
        Prepare("SELECT id, text FROM events WHERE id > ?1 ORDER BY id LIMIT ?2", &read);
        Prepare("DELETE FROM events WHERE id = ?1", &remove);
        // The inner SELECT picks the lowest ids, since a plain DELETE accepts a LIMIT only in
        // specially configured SQLite builds.
        Prepare("DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)", &trim);
        Prepare("SELECT count(*) FROM events", &count);
    }
    ~Statements() {
        // Statements go first because sqlite3_close refuses to close a connection that still has
        // some; finalizing a null one does nothing.
        for (sqlite3_stmt* s : {insert, read, remove, trim, count}) sqlite3_finalize(s);
        // Closing the last connection checkpoints and removes the write-ahead log.
        sqlite3_close(_db);
    }
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;

    bool Ready() const { return insert && read && remove && trim && count; }
    sqlite3* Db() const { return _db; }

    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* trim = nullptr;
    sqlite3_stmt* count = nullptr;

private:
    void Prepare(const char* sql, sqlite3_stmt** out) {
        sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    }

    sqlite3* _db;
};

namespace {

// AUTOINCREMENT keeps ids rising even when the newest row is deleted: after removing id 7 the next
// is 8, so a reader's afterId stays valid.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL)";

}  // namespace

// Rows left by an earlier run are counted once here; afterwards _committed is kept by arithmetic.
// The thread starts last, when everything it uses is set.
EventQueue::EventQueue(std::unique_ptr<Statements> statements, std::size_t capacity, bool persistent)
    : _statements(std::move(statements)), _capacity(capacity), _persistent(persistent) {
    sqlite3_stmt* s = _statements->count;
    if (s && sqlite3_step(s) == SQLITE_ROW) _committed = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
    if (s) sqlite3_reset(s);
    _writer = std::thread([this] { WriteLoop(); });
}

EventQueue::~EventQueue() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock, so the writer can't miss it between testing its condition and
        // falling asleep.
        _stop = true;
    }
    _wake.notify_all();
    _writer.join();  // commits what is pending first
}

std::unique_ptr<EventQueue> EventQueue::InMemory(std::size_t capacity) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so _dbMutex must keep two threads
    // from using it at once.
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    Exec(db, Schema);
    return std::unique_ptr<EventQueue>(new EventQueue(std::make_unique<Statements>(db), capacity, false));
}

std::unique_ptr<EventQueue> EventQueue::Open(const std::string& path, Log& log, std::size_t capacity) {
    // Only a damaged file is set aside: on a full disk or a read error the events in it stay for
    // a later run to send.
    SqliteFile::Opened opened =
        SqliteFile::OpenOrSetAside(path, Schema, log, "Event queue", SQLITE_OPEN_NOMUTEX);
    for (auto& warning : opened.warnings) log.Warning("Event queue " + warning);
    if (opened.outcome != SqliteFile::Outcome::Ok) {
        log.Error("Event queue: " + opened.error + " (" + SqliteFile::Reason(opened.code) +
                  "); the file is kept as it is and this run's events are kept in memory only");
        return InMemory(capacity);
    }
    // The handle belongs to statements from here on, so falling back to memory below also closes
    // the file.
    auto statements = std::make_unique<Statements>(opened.db);
    if (!statements->Ready()) {
        log.Error(SqliteError(opened.db, "Event queue " + path) + "; events are kept in memory only");
        return InMemory(capacity);
    }
    return std::unique_ptr<EventQueue>(new EventQueue(std::move(statements), capacity, true));
}

void EventQueue::Append(std::string text) {
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(text));
        _failing = false;  // a failed commit is tried again with the next append
    }
    _wake.notify_all();
}

// An empty pending list is not enough, because a batch being committed has already left it. A
// failed commit ends the wait too, or a full disk would block the caller for good.
void EventQueue::Flush() const {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return (_pending.empty() || _failing) && _writing == 0; });
}

void EventQueue::WriteLoop() {
    bool lastTry = false;
    std::unique_lock lock(_mutex);
    for (;;) {
        // After a failure the writer sleeps although records are pending, so a broken disk does
        // not make it spin; Append clears the flag.
        _wake.wait(lock, [this] { return _stop || (!_pending.empty() && !_failing); });
        if (_pending.empty() || (_stop && _failing && lastTry)) break;
        // At shutdown a batch that already failed gets one more attempt; if that fails as well,
        // the check above ends the loop and its records are lost.
        if (_stop && _failing) lastTry = true;  // one more attempt before the end
        std::vector<std::string> batch;
        batch.swap(_pending);
        _writing = batch.size();
        lock.unlock();
        std::string error;
        bool ok = false;
        {
            // The database lock first, then the state lock: the order Remove takes them in.
            std::lock_guard db(_dbMutex);
            ok = Commit(batch, error);
            std::lock_guard state(_mutex);
            if (ok) {
                // Counted as committed before it stops counting as being written.
                _committed += batch.size();
                _writing = 0;
                // Both locks are held, so the count passed in matches the table. With a capacity
                // of 100 and 103 committed, 3 rows go and _dropped grows by 3.
                std::size_t trimmed = Trim(_committed);
                _committed -= trimmed;
                _dropped += trimmed;
            }
        }
        lock.lock();
        // On failure the batch moves from _writing back to _pending within one hold of the lock,
        // so Count never misses it or counts it twice.
        _writing = 0;
        if (!ok) {
            // Kept ahead of anything newer.
            _pending.insert(_pending.begin(), std::make_move_iterator(batch.begin()),
                            std::make_move_iterator(batch.end()));
            if (!_failing) _errors.push_back(error);
            _failing = true;
        } else {
            _failing = false;
        }
        _idle.notify_all();
    }
    _idle.notify_all();
}

// All or nothing: a failure rolls the whole batch back, so the writer can queue it again without
// storing a record twice.
bool EventQueue::Commit(const std::vector<std::string>& batch, std::string& error) {
    sqlite3* db = _statements->Db();
    if (!Exec(db, "BEGIN IMMEDIATE")) {
        error = SqliteError(db, "cannot queue events");
        return false;
    }
    sqlite3_stmt* s = _statements->insert;
    bool inserted = true;
    for (const std::string& text : batch) {
        // SQLITE_STATIC makes SQLite use the string's memory without a copy; batch outlives the
        // step, and the bindings are cleared after the loop.
        sqlite3_bind_text(s, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        inserted = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        if (!inserted) break;
    }
    sqlite3_clear_bindings(s);
    if (inserted && Exec(db, "COMMIT")) return true;
    // Taken before the rollback, which would replace the message.
    error = SqliteError(db, "cannot queue events");
    Exec(db, "ROLLBACK");
    SqliteFile::AfterFailedCommit(db);
    return false;
}

// A failed delete returns 0, so the count stays above the capacity and the next successful commit
// tries again.
std::size_t EventQueue::Trim(std::size_t count) {
    if (count <= _capacity) return 0;
    sqlite3_stmt* t = _statements->trim;
    sqlite3_bind_int64(t, 1, static_cast<sqlite3_int64>(count - _capacity));
    std::size_t removed = 0;
    if (sqlite3_step(t) == SQLITE_DONE)
        removed = static_cast<std::size_t>(sqlite3_changes(_statements->Db()));
    sqlite3_reset(t);
    return removed;
}

std::vector<EventQueue::Record> EventQueue::Read(std::int64_t afterId, std::size_t limit) const {
    // Must come before the database lock: the writer needs that lock to commit, and waiting for it
    // while holding the lock would never end.
    Flush();
    std::lock_guard db(_dbMutex);
    std::vector<Record> out;
    sqlite3_stmt* s = _statements->read;
    sqlite3_bind_int64(s, 1, afterId);
    sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out.push_back({sqlite3_column_int64(s, 0),
                       std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)))});
    }
    sqlite3_reset(s);
    return out;
}

Result<std::size_t> EventQueue::Remove(std::span<const std::int64_t> ids) {
    std::size_t removed = 0;
    std::string error;
    {
        std::lock_guard db(_dbMutex);
        sqlite3* handle = _statements->Db();
        if (!Exec(handle, "BEGIN IMMEDIATE"))
            return Result<std::size_t>::Error(SqliteError(handle, "cannot remove events"));
        sqlite3_stmt* s = _statements->remove;
        for (std::int64_t id : ids) {
            sqlite3_bind_int64(s, 1, id);
            int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) {
                error = SqliteError(handle, "cannot remove events");
                break;
            }
            // Adds 1 for a deleted row and 0 for an id that is gone or repeated, so ids 4, 4, 5
            // give 2.
            removed += static_cast<std::size_t>(sqlite3_changes(handle));
        }
        if (error.empty() && !Exec(handle, "COMMIT")) error = SqliteError(handle, "cannot remove events");
        if (!error.empty()) {
            Exec(handle, "ROLLBACK");
            return Result<std::size_t>::Error(error);
        }
        std::lock_guard lock(_mutex);
        // Capped because the count starts at 0 if the constructor could not read it, and an
        // unsigned value would wrap.
        _committed -= std::min(removed, _committed);
    }
    return Result<std::size_t>::Ok(removed);
}

// The ids do not start over, since SQLite keeps the AUTOINCREMENT counter apart from the rows.
void EventQueue::Clear() {
    Flush();
    std::lock_guard db(_dbMutex);
    std::lock_guard lock(_mutex);
    if (Exec(_statements->Db(), "DELETE FROM events")) _committed = 0;
}

std::size_t EventQueue::Count() const {
    std::lock_guard lock(_mutex);
    return _committed + _writing + _pending.size();
}

std::size_t EventQueue::Dropped() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

std::vector<std::string> EventQueue::TakeErrors() {
    std::lock_guard lock(_mutex);
    return std::exchange(_errors, {});
}

}  // namespace pf
