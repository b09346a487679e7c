#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/result.h"

namespace pf {

class Log;

// A first-in first-out queue of text records kept in a SQLite file. Append hands the record to
// the queue's writer thread, which commits it at once (a transaction per wake-up, WAL with
// synchronous=NORMAL), so the caller never waits for the disk; a process killed at any moment
// keeps every record committed before, exactly once, and loses at most the ones of the last
// fraction of a millisecond. At most `capacity` records are kept; past that the oldest go.
// Safe to use from several threads: reads and removals share the writer's connection under a
// lock and see everything appended before them.
class EventQueue {
public:
    struct Record {
        std::int64_t id = 0;  // grows with every append and is never reused in one file
        std::string text;
        bool operator==(const Record&) const = default;
    };

    // A queue in the SQLite file at path. An unreadable file is logged, moved aside (".corrupt-"
    // suffix) and replaced by an empty queue; if even that fails, the queue lives in memory.
    static std::unique_ptr<EventQueue> Open(const std::string& path, Log& log, std::size_t capacity);
    // A queue that keeps nothing once destroyed.
    static std::unique_ptr<EventQueue> InMemory(std::size_t capacity);

    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Never waits for the disk. A failed commit is logged through TakeErrors and tried again
    // with the next append.
    void Append(std::string text);
    // Waits until everything appended so far is committed (or its commit failed).
    void Flush() const;
    // Up to limit records with an id above afterId, oldest first.
    std::vector<Record> Read(std::int64_t afterId, std::size_t limit) const;
    std::vector<Record> Oldest(std::size_t limit) const { return Read(0, limit); }
    // Removes these records (ids no longer present are skipped); the number removed.
    Result<std::size_t> Remove(std::span<const std::int64_t> ids);
    void Clear();

    // Records queued, committed or about to be.
    std::size_t Count() const;
    std::size_t Capacity() const { return _capacity; }
    bool Persistent() const { return _persistent; }
    // Records dropped to keep within the capacity since the queue was opened.
    std::size_t Dropped() const;
    // Commit failures since the last call (each streak reported once).
    std::vector<std::string> TakeErrors();

    class Statements;

private:
    EventQueue(std::unique_ptr<Statements> statements, std::size_t capacity, bool persistent);

    void WriteLoop();
    bool Commit(const std::vector<std::string>& batch, std::string& error);
    // Removes the oldest records beyond the capacity; how many went.
    std::size_t Trim(std::size_t count);

    std::unique_ptr<Statements> _statements;
    std::size_t _capacity;
    bool _persistent;
    mutable std::mutex _dbMutex;  // the connection; taken before _mutex when both are held

    mutable std::mutex _mutex;  // everything below
    mutable std::condition_variable _wake;
    mutable std::condition_variable _idle;
    std::vector<std::string> _pending;
    std::size_t _committed = 0;
    std::size_t _dropped = 0;
    std::size_t _writing = 0;  // records being committed
    bool _failing = false;
    bool _stop = false;
    std::vector<std::string> _errors;
    std::thread _writer;
};

}  // namespace pf
