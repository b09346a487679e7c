#pragma once

// A file system under SQLite that fails on demand, for the store's tests: a disk with little room
// left, reads that fail, a folder that cannot be written. It wraps the real file system and is
// the default for every database opened while it lives, so the code under test is unchanged.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace pf::test {

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // From now on the open files may grow by this many bytes in all; a write past that fails
    // as on a full disk. Negative: no limit.
    void SetRoom(std::int64_t bytes);
    void SetFailReads(bool fail) { _failReads = fail; }
    // Files open read-only, new files cannot be made, writes fail.
    void SetReadOnly(bool readOnly) { _readOnly = readOnly; }
    void Clear();

    struct File;

private:
    static FaultVfs* _current;
    static int Open(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
    static int Delete(sqlite3_vfs*, const char*, int);
    static int Access(sqlite3_vfs*, const char*, int, int*);
    static int FullPathname(sqlite3_vfs*, const char*, int, char*);
    static int Randomness(sqlite3_vfs*, int, char*);
    static int Sleep(sqlite3_vfs*, int);
    static int CurrentTime(sqlite3_vfs*, double*);
    static int GetLastError(sqlite3_vfs*, int, char*);
    static int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64*);

    static int Close(sqlite3_file*);
    static int Read(sqlite3_file*, void*, int, sqlite3_int64);
    static int Write(sqlite3_file*, const void*, int, sqlite3_int64);
    static int Truncate(sqlite3_file*, sqlite3_int64);
    static int Sync(sqlite3_file*, int);
    static int FileSize(sqlite3_file*, sqlite3_int64*);
    static int Lock(sqlite3_file*, int);
    static int Unlock(sqlite3_file*, int);
    static int CheckReservedLock(sqlite3_file*, int*);
    static int FileControl(sqlite3_file*, int, void*);
    static int SectorSize(sqlite3_file*);
    static int DeviceCharacteristics(sqlite3_file*);
    static int ShmMap(sqlite3_file*, int, int, int, void volatile**);
    static int ShmLock(sqlite3_file*, int, int, int);
    static void ShmBarrier(sqlite3_file*);
    static int ShmUnmap(sqlite3_file*, int);
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void**);
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*);

    bool Full(File* file, std::int64_t newSize);

    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    sqlite3_io_methods _methods{};
    std::mutex _mutex;
    std::map<File*, std::int64_t> _sizes;
    std::int64_t _disk = -1;  // the most the open files may hold together; negative: no limit
    bool _failReads = false;
    bool _readOnly = false;
};

}  // namespace pf::test
