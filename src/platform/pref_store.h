#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pf {

class Log;

// The key–value store of everything the game remembers between runs: 32-bit integers, 32-bit
// floats and text. Every value lives in memory, so a set is seen by the next get at once.
//
// A file-backed store writes in the background: EndFrame (called by the engine once per frame)
// hands the frame's sets to a writer thread, which commits them as one SQLite transaction. A
// process killed at any moment loses at most its last frame's sets (none of a frame that asked
// for CommitThisFrame) and never leaves the file unreadable. Save is an explicit save point that waits until
// everything set is on disk. Main-thread only, apart from the writer it owns.
class PrefStore {
public:
    // A store kept in the SQLite file at path. A file that SQLite finds damaged is logged, moved
    // aside (kept next to the original with a ".corrupt-" suffix) and replaced by an empty store.
    // Any other failure (a full disk, a read-only folder, an I/O error) leaves the file as it is:
    // the store plays on what can still be read from it, keeps every set in memory and tries the
    // file again every few seconds and at each Save.
    static std::unique_ptr<PrefStore> Open(const std::string& path, Log& log);
    // A store that keeps nothing once destroyed (tests, headless runs without a data directory).
    static std::unique_ptr<PrefStore> InMemory();

    ~PrefStore();  // flushes like Save
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool HasKey(std::string_view key) const;
    // A missing key, or one holding another kind, reads as the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // A set replaces whatever the key held, of any kind.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // The key and its value are gone, from the file too (with this frame's sets).
    void DeleteKey(std::string_view key);

    // End of a frame: the frame's sets go to the writer as one batch. If the previous batch is
    // still being committed this waits for it, which bounds what a crash can lose.
    void EndFrame();
    // This frame's sets are a move the player is told is kept: the frame's EndFrame returns only
    // once they are committed, so nothing that was answered or shown as done is lost to a kill.
    void CommitThisFrame();
    // Flushes and waits until every set so far is committed.
    void Save();

    // True when backed by a file (false for InMemory or after a failed open).
    bool Persistent() const;

    // What the player should be told, once, when saving stopped working ("Progress can't be
    // saved: the disk is full"); empty when nothing new went wrong.
    std::string TakeNotice();

    class Impl;

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace pf
