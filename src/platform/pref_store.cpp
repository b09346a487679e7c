/*
 * Serves preferences from memory and saves changes to an SQLite file in per-frame batches on a
 * background thread. A set changes the in-memory map at once and queues the key; Flush hands the
 * queue to the Writer, which commits it as one transaction and merges a failed batch into the
 * next. While the file cannot be opened for writing, sets gather in unsaved, and Retry lays them
 * over the file's content once it opens. Failures and log texts come back through the Writer's
 * mutex-guarded fields and are collected by ForwardMessages on the caller's thread.
 */
#include "platform/pref_store.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_file.h"

namespace pf {

namespace {

// A key deleted this frame: only ever in a batch on its way to the file, never among the values.
struct Removed {};
using Value = std::variant<std::int32_t, float, std::string, Removed>;

// Stored in the kind column; the index of the variant alternative.
enum Kind : int { KindInt = 0, KindFloat = 1, KindText = 2 };

// Together with the transparent std::equal_to<>, this lets find take a string_view without
// building a std::string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// How often a store that cannot write tries its file again.
constexpr std::chrono::seconds RetryInterval{5};

// The value column has no declared type, so SQLite keeps each value in the type it was bound with;
// ReadValues compares that type with kind.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// What the player is told when progress stops being saved.
std::string NoticeFor(int code) {
    return "Progress can't be saved: " + SqliteFile::Reason(code);
}

std::string SqliteError(sqlite3* db, std::string_view what) {
    std::string text(what);
    text += ": ";
    text += db ? sqlite3_errmsg(db) : "out of memory";
    return text;
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
    // Frees the message SQLite allocated; on success it is null, which sqlite3_free accepts.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

using OpenOutcome = SqliteFile::Outcome;

// The result of OpenFile. When the outcome is Ok, db goes to a Writer, which closes it.
struct Opened {
    OpenOutcome outcome = OpenOutcome::Unavailable;
    sqlite3* db = nullptr;
    ValueMap values;
    std::vector<std::string> warnings;
    std::string error;
    int code = SQLITE_OK;  // of the failure
};

// Reads every row of the prefs table into values; the step's final code.
int ReadValues(sqlite3* db, ValueMap& values, std::vector<std::string>& warnings) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    // The loop ends with SQLITE_DONE once all rows are read; with another code, values may hold
    // only part of the table.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        int kind = sqlite3_column_int(stmt, 1);
        int type = sqlite3_column_type(stmt, 2);
        // A row counts only if its kind and its stored type agree, though a float row may also
        // hold an integer. A mismatch costs that key alone: it is left out, so its getter returns
        // the default.
        if (kind == KindInt && type == SQLITE_INTEGER) {
            values[key] = static_cast<std::int32_t>(sqlite3_column_int64(stmt, 2));
        } else if (kind == KindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            values[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
        } else if (kind == KindText && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            values[key] = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
        } else {
            warnings.push_back("Preference store: skipped the unreadable value of key \"" + key + "\"");
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// Escapes what would be read as URI syntax, so a file named "a?b#1" becomes "a%3Fb%231" and its
// name is not cut at the question mark. Other bytes, UTF-8 included, pass unchanged.
std::string UriEscaped(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// What a store that cannot be opened for writing still holds: read without writing anything,
// at last as an immutable file (a read-only folder cannot hold the log's index either).
std::optional<ValueMap> ReadOnly(const std::string& path, std::vector<std::string>& warnings) {
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so a missing or
    // unreachable file ends here.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // The order matters: an immutable open ignores the write-ahead log and may miss recent
    // commits, so it comes second.
    const std::pair<std::string, int> tries[] = {
        {path, SQLITE_OPEN_READONLY},
        {"file:" + UriEscaped(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}};
    for (const auto& [name, flags] : tries) {
        sqlite3* db = nullptr;
        // Fresh containers for each try, so rows from a read that broke off do not leak into the
        // next.
        ValueMap values;
        std::vector<std::string> skipped;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) rc = ReadValues(db, values, skipped);
        // SQLite requires the handle to be closed even when opening it failed.
        sqlite3_close(db);
        if (rc == SQLITE_DONE) {
            warnings.insert(warnings.end(), skipped.begin(), skipped.end());
            return values;
        }
    }
    return std::nullopt;
}

// The file and every value in it; with set aside, a damaged file is moved aside first.
Opened OpenFile(const std::string& path, Log* setAside) {
    Opened result;
    // Clears first, so a repeated run does not mix in rows from an earlier one, and turns
    // SQLITE_DONE, the success code of ReadValues, into SQLITE_OK.
    auto read = [&result](sqlite3* db) {
        result.values.clear();
        result.warnings.clear();
        const int rc = ReadValues(db, result.values, result.warnings);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    SqliteFile::Opened file =
        setAside ? SqliteFile::OpenOrSetAside(path, Schema, *setAside, "Preference store", 0, read)
                 : SqliteFile::Open(path, Schema, 0, read);
    result.outcome = file.outcome;
    result.code = file.code;
    result.error = std::move(file.error);
    result.db = file.db;
    for (auto& warning : file.warnings) result.warnings.push_back("Preference store " + warning);
    return result;
}

// The thread that commits batches and checkpoints the write-ahead log between them.
class Writer {
public:
    Writer(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {
        // This takes the hook slot that SQLite's automatic checkpoint uses, so checkpoints now
        // happen only where WriteLoop runs them, judged by _walPages.
        sqlite3_wal_hook(_db, &Writer::OnWalCommit, this);
        PrepareUpsert();
        // Started in the body, not the initialiser list: the mutex and flags are declared after
        // _thread and must exist before WriteLoop touches them.
        _thread = std::thread([this] { WriteLoop(); });
    }

    // A batch still queued gets its commit attempt before the thread ends, because WriteLoop looks
    // at the queue before it honours _stop.
    ~Writer() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
        // Statements go before the connection, since sqlite3_close refuses one that still has any.
        sqlite3_finalize(_upsert);
        sqlite3_finalize(_delete);
        // Closing the last connection checkpoints and removes the log.
        sqlite3_close(_db);
    }

    // Waits for the batch in flight, then hands this one over.
    void Hand(ValueMap batch) {
        std::unique_lock lock(_mutex);
        // There is one slot for a batch. Waiting until it is empty and the writer is idle keeps an
        // earlier batch from being overwritten.
        _idle.wait(lock, [this] { return !_queued && !_busy; });
        _queued = std::move(batch);
        lock.unlock();
        _wake.notify_all();
    }

    // Returns once the batch has been tried, which does not mean it was written; HasFailedBatch
    // tells the difference.
    void WaitIdle() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return !_queued && !_busy; });
    }

    bool HasFailedBatch() {
        std::lock_guard lock(_mutex);
        return _failedCount > 0;
    }

    std::vector<std::pair<LogLevel, std::string>> TakeMessages() {
        std::lock_guard lock(_mutex);
        return std::exchange(_messages, {});
    }

    // The code of a failure that began since the last call (once per run of failed commits).
    int TakeNewFailure() {
        std::lock_guard lock(_mutex);
        return std::exchange(_newFailure, SQLITE_OK);
    }

private:
    static int OnWalCommit(void* self, sqlite3*, const char*, int pages) {
        static_cast<Writer*>(self)->_walPages = pages;  // runs on the writer thread, inside COMMIT
        return SQLITE_OK;
    }

    // Prepares the delete as well. A statement that fails to prepare is left null, which Commit
    // tests before using either.
    void PrepareUpsert() {
        sqlite3_prepare_v2(_db,
                           "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &_upsert, nullptr);
        sqlite3_finalize(_delete);
        _delete = nullptr;
        sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &_delete, nullptr);
    }

    // On failure, error and _failCode say why.
    bool Commit(const ValueMap& batch, std::string& error) {
        _failCode = SQLITE_OK;
        // Without both statements this attempt fails, but they are prepared again for the next.
        // The error is read first, because preparing replaces the connection's last error.
        if (!_upsert || !_delete) {
            error = SqliteError(_db, "cannot prepare the write");
            _failCode = sqlite3_extended_errcode(_db);
            PrepareUpsert();
            return false;
        }
        // IMMEDIATE takes the write lock up front, so a file locked by another writer fails here,
        // before any row is touched.
        if (!Exec(_db, "BEGIN IMMEDIATE", &error)) return Failed();
        for (const auto& [key, value] : batch) {
            if (std::holds_alternative<Removed>(value)) {
                sqlite3_reset(_delete);
                sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                if (sqlite3_step(_delete) != SQLITE_DONE) {
                    error = SqliteError(_db, "cannot delete key \"" + key + "\"");
                    return Failed();
                }
                sqlite3_reset(_delete);
                continue;
            }
            // A statement that has been stepped must be reset before it accepts new bindings.
            sqlite3_reset(_upsert);
            // SQLITE_STATIC makes SQLite use these bytes without copying; they belong to batch,
            // which outlives the step.
            sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            // The variant index doubles as Kind: a float has index 1, KindFloat. Removed, index 3,
            // was handled above and is not stored.
            sqlite3_bind_int(_upsert, 2, static_cast<int>(value.index()));
            if (auto* i = std::get_if<std::int32_t>(&value)) {
                sqlite3_bind_int(_upsert, 3, *i);
            } else if (auto* f = std::get_if<float>(&value)) {
                sqlite3_bind_double(_upsert, 3, *f);
            } else {
                const auto& s = std::get<std::string>(value);
                sqlite3_bind_text(_upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            if (sqlite3_step(_upsert) != SQLITE_DONE) {
                error = SqliteError(_db, "cannot write key \"" + key + "\"");
                return Failed();
            }
        }
        sqlite3_reset(_upsert);
        if (!Exec(_db, "COMMIT", &error)) return Failed();
        return true;
    }

    // Notes the failure's code before the rollback replaces it.
    bool Failed() {
        _failCode = sqlite3_extended_errcode(_db);
        // SQLITE_OK means "no new failure" to TakeNewFailure, so a failure must carry some other
        // code.
        if (_failCode == SQLITE_OK) _failCode = SQLITE_ERROR;
        sqlite3_reset(_upsert);
        sqlite3_reset(_delete);
        // Autocommit is off only inside a transaction. A failed BEGIN opened none, and some errors
        // make SQLite roll back by itself.
        if (sqlite3_get_autocommit(_db) == 0) Exec(_db, "ROLLBACK", nullptr);
        return false;
    }

    void WriteLoop() {
        ValueMap failed;  // sets whose commit failed, retried under the next batch
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _queued || _stop; });
            // Reached with an empty queue only when _stop is set.
            if (!_queued) break;
            ValueMap batch = std::move(*_queued);
            _queued.reset();
            _busy = true;
            // The commit runs unlocked, so the caller's thread can take messages or check for
            // failures without waiting for the disk.
            lock.unlock();

            // Newer values win: with a=1 and b=2 left from a failure, a batch of a=3 commits a=3
            // and b=2. Normally failed is empty and this is just the batch.
            for (auto& [key, value] : batch) failed.insert_or_assign(key, std::move(value));
            std::string error;
            bool ok = Commit(failed, error);
            if (ok) failed.clear();

            lock.lock();
            if (ok) {
                if (_failedCount > 0)
                    _messages.emplace_back(LogLevel::Line, "Preference store " + _path + " writes again");
                _failedCount = 0;
            } else if (_failedCount++ == 0) {
                _messages.emplace_back(LogLevel::Error, "Preference store " + _path + ": " + error +
                                                            " (kept in memory, retried with the next frame)");
                _newFailure = _failCode;
            }
            _busy = false;
            _idle.notify_all();

            // A full disk may be the log's own doing: moving it into the store and cutting it
            // back gives its space to the next try.
            if (!ok) {
                lock.unlock();
                SqliteFile::AfterFailedCommit(_db);
                _walPages = 0;
                lock.lock();
                // No retry happens by itself: the loop sleeps until Flush hands over another
                // batch, which may be empty.
                continue;
            }

            // After the batch is reported committed: the next frame hands its batch over
            // without waiting, and only a checkpoint longer than a whole frame could hold up
            // the one after. Being the only writer, it always catches up, so the log restarts.
            if (_walPages >= SqliteFile::CheckpointPages) {
                lock.unlock();
                int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                _walPages = 0;
                lock.lock();
                // Busy is harmless: the log stays long, so the hook reports a high page count at a
                // later commit and the checkpoint is tried again.
                if (rc != SQLITE_OK && rc != SQLITE_BUSY)
                    _messages.emplace_back(LogLevel::Warning,
                                           SqliteError(_db, "Preference store checkpoint"));
            }
        }
    }

    sqlite3* _db;
    std::string _path;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    int _walPages = 0;          // writer thread only
    int _failCode = SQLITE_OK;  // writer thread only
    std::thread _thread;

    // Guards the fields declared below it, which the writer and the caller's thread share.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<ValueMap> _queued;
    bool _busy = false;
    bool _stop = false;
    int _failedCount = 0;
    int _newFailure = SQLITE_OK;
    std::vector<std::pair<LogLevel, std::string>> _messages;
};

}  // namespace

// The store's state, in one of three modes. With a writer, changes go to pending and on to the
// file; with a retryPath, they wait in unsaved; with neither, the store lives in memory only.
class PrefStore::Impl {
public:
    // Null for an in-memory store; otherwise the caller's log, which must outlive the store.
    Log* log = nullptr;
    ValueMap values;
    // The last change to each key since the previous flush, so a key set ten times in a frame is
    // written once.
    ValueMap pending;
    std::unique_ptr<Writer> writer;
    // A file that could not be opened for writing: kept as it is and tried again now and then,
    // with every set of this run waiting in unsaved.
    std::string retryPath;
    ValueMap unsaved;
    std::chrono::steady_clock::time_point nextRetry;
    std::string notice;
    bool commitThisFrame = false;

    template <class T>
    const T* Find(std::string_view key) const {
        // A key held under another type also gives null, so GetInt on a text value returns the
        // default.
        auto it = values.find(key);
        return it == values.end() ? nullptr : std::get_if<T>(&it->second);
    }

    void Set(std::string_view key, Value value) {
        if (std::holds_alternative<Removed>(value)) {
            if (auto it = values.find(key); it != values.end()) values.erase(it);
        } else {
            // Copies the value, because it is moved into a queue below.
            values.insert_or_assign(std::string(key), value);
        }
        if (writer) {
            pending.insert_or_assign(std::string(key), std::move(value));
        } else if (!retryPath.empty()) {
            unsaved.insert_or_assign(std::string(key), std::move(value));
        }
    }

    void ForwardMessages() {
        if (!writer) return;
        // Taken before the log check, so the player's notice does not depend on having a log.
        if (int code = writer->TakeNewFailure(); code != SQLITE_OK) notice = NoticeFor(code);
        if (!log) return;
        for (auto& [level, text] : writer->TakeMessages()) log->Write(level, text);
    }

    void Flush(bool retryNow) {
        Retry(retryNow);
        if (!writer) return;
        // After a failure even an empty batch is handed over, since that is what wakes the writer
        // to retry.
        if (!pending.empty() || writer->HasFailedBatch()) writer->Hand(std::exchange(pending, {}));
        ForwardMessages();
    }

    void Retry(bool now) {
        if (writer || retryPath.empty()) return;
        const auto clock = std::chrono::steady_clock::now();
        if (!now && clock < nextRetry) return;
        // Set before the attempt, so a failed one also waits out the full interval.
        nextRetry = clock + RetryInterval;
        // Passing no log means a damaged file is not moved aside during a retry.
        Opened opened = OpenFile(retryPath, nullptr);
        if (opened.outcome != OpenOutcome::Ok) return;
        // What the file holds, with this run's sets on top.
        for (auto& [key, value] : unsaved) {
            if (std::holds_alternative<Removed>(value))
                opened.values.erase(key);
            else
                opened.values.insert_or_assign(key, value);
        }
        values = std::move(opened.values);
        writer = std::make_unique<Writer>(opened.db, retryPath);
        // Queued at once, so this run's earlier sets reach the file without waiting for another
        // change.
        writer->Hand(std::exchange(unsaved, {}));
        if (log) log->Line("Preference store " + retryPath + " can be written again");
        // Cleared last, as the lines above still use the path; from here on the writer alone marks
        // the mode.
        retryPath.clear();
    }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

PrefStore::~PrefStore() {
    Save();
    // Joins the writer thread and closes the file.
    _impl->writer.reset();
    _impl->ForwardMessages();
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore(std::make_unique<Impl>()));
}

// Gives a usable store even when the file cannot be opened; Persistent tells whether changes are
// reaching a writer.
std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path, Log& log) {
    auto impl = std::make_unique<Impl>();
    impl->log = &log;
    Opened opened = OpenFile(path, &log);
    for (auto& warning : opened.warnings) log.Warning(warning);
    if (opened.outcome == OpenOutcome::Ok) {
        impl->values = std::move(opened.values);
        impl->writer = std::make_unique<Writer>(opened.db, path);
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    }
    // Not the file's fault (or it is set aside): leave the file alone, play on what it holds.
    std::vector<std::string> warnings;
    // Only an unavailable file is read for its values; after any other failure the store starts
    // empty.
    auto held = opened.outcome == OpenOutcome::Unavailable ? ReadOnly(path, warnings) : std::nullopt;
    for (auto& warning : warnings) log.Warning(warning);
    if (held) impl->values = std::move(*held);
    log.Error("Preference store: " + opened.error + "; " + (held ? "read what it holds, " : std::string()) +
              "keeping preferences in memory and trying again every " +
              std::to_string(RetryInterval.count()) + " s");
    impl->notice = NoticeFor(opened.code == SQLITE_OK ? SQLITE_ERROR : opened.code);
    impl->retryPath = path;
    impl->nextRetry = std::chrono::steady_clock::now() + RetryInterval;
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

bool PrefStore::HasKey(std::string_view key) const {
    return _impl->values.find(key) != _impl->values.end();
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* v = _impl->Find<std::int32_t>(key);
    return v ? *v : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* v = _impl->Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* v = _impl->Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
    _impl->Set(key, value);
}
void PrefStore::SetFloat(std::string_view key, float value) {
    _impl->Set(key, value);
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
    _impl->Set(key, std::string(value));
}

void PrefStore::DeleteKey(std::string_view key) {
    _impl->Set(key, Removed{});
}

// Hands over the frame's changes and normally returns without waiting for their commit. After
// CommitThisFrame it also waits for that attempt.
void PrefStore::EndFrame() {
    _impl->Flush(false);
    // The exchange comes first, so the request is used up even when there is no writer.
    if (!std::exchange(_impl->commitThisFrame, false) || !_impl->writer) return;
    _impl->writer->WaitIdle();
    _impl->ForwardMessages();
}

void PrefStore::CommitThisFrame() {
    _impl->commitThisFrame = true;
}

// Skips the retry interval, then blocks until the batch has been tried. If the commit fails, the
// writer keeps the values for the next flush.
void PrefStore::Save() {
    _impl->Flush(true);
    if (_impl->writer) _impl->writer->WaitIdle();
    _impl->ForwardMessages();
}

bool PrefStore::Persistent() const {
    return _impl->writer != nullptr;
}

// Collects any new failure first, then empties the notice, so each one is handed out once.
std::string PrefStore::TakeNotice() {
    _impl->ForwardMessages();
    return std::exchange(_impl->notice, {});
}

}  // namespace pf
