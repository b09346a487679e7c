/*
 * Wraps SQLite's default file layer so that tests can fill the disk, make reads fail or make
 * storage read-only. The constructor copies the real layer, swaps in its own functions and
 * registers the result as the default, so databases opened later without naming a layer pass
 * through it. Reads and writes go on to the real file unless a fault applies. The space in use is
 * the sum of the sizes of the open files, kept in _sizes under _mutex. Apart from Open, callbacks
 * that need the object find it through _current, so one instance at a time can be in use.
 */
#include "platform/fault_vfs.h"

#include <cstring>

namespace pf::test {

// SQLite allocates this as raw memory and passes it around as sqlite3_file*, so base must stay the
// first member and Open must set every field.
struct FaultVfs::File {
    sqlite3_file base;
    sqlite3_file* real;  // right after this struct, in the space SQLite gave
    int shmRegions;      // regions of the shared-memory index mapped so far
};

// File callbacks receive just the file and no layer pointer, so the object has to be reachable
// from here.
FaultVfs* FaultVfs::_current = nullptr;

namespace {
sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FaultVfs::File*>(f)->real;
}
}  // namespace

FaultVfs::FaultVfs() {
    _real = sqlite3_vfs_find(nullptr);
    // The copy brings along the fields not set below, such as the longest path length.
    _vfs = *_real;
    _vfs.zName = "pieceful-fault";
    // SQLite reserves this many bytes per file, enough for both structs in a row. With 8-byte
    // pointers File takes 24 bytes, so the real file starts at byte 24.
    _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
    // The copied link belongs to SQLite's list of layers; registering sets it anew.
    _vfs.pNext = nullptr;
    _vfs.pAppData = this;
    _vfs.xOpen = &FaultVfs::Open;
    _vfs.xDelete = &FaultVfs::Delete;
    _vfs.xAccess = &FaultVfs::Access;
    _vfs.xFullPathname = &FaultVfs::FullPathname;
    _vfs.xDlOpen = nullptr;
    _vfs.xDlError = nullptr;
    _vfs.xDlSym = nullptr;
    _vfs.xDlClose = nullptr;
    _vfs.xRandomness = &FaultVfs::Randomness;
    _vfs.xSleep = &FaultVfs::Sleep;
    _vfs.xCurrentTime = &FaultVfs::CurrentTime;
    _vfs.xGetLastError = &FaultVfs::GetLastError;
    _vfs.xCurrentTimeInt64 = &FaultVfs::CurrentTimeInt64;
    // Version 2 reaches as far as xCurrentTimeInt64; the system call hooks of version 3 are not
    // offered.
    _vfs.iVersion = 2;

    // Version 2 adds the shared-memory calls that write-ahead logging needs, and version 3 adds
    // xFetch and xUnfetch.
    _methods.iVersion = 3;
    _methods.xClose = &FaultVfs::Close;
    _methods.xRead = &FaultVfs::Read;
    _methods.xWrite = &FaultVfs::Write;
    _methods.xTruncate = &FaultVfs::Truncate;
    _methods.xSync = &FaultVfs::Sync;
    _methods.xFileSize = &FaultVfs::FileSize;
    _methods.xLock = &FaultVfs::Lock;
    _methods.xUnlock = &FaultVfs::Unlock;
    _methods.xCheckReservedLock = &FaultVfs::CheckReservedLock;
    _methods.xFileControl = &FaultVfs::FileControl;
    _methods.xSectorSize = &FaultVfs::SectorSize;
    _methods.xDeviceCharacteristics = &FaultVfs::DeviceCharacteristics;
    _methods.xShmMap = &FaultVfs::ShmMap;
    _methods.xShmLock = &FaultVfs::ShmLock;
    _methods.xShmBarrier = &FaultVfs::ShmBarrier;
    _methods.xShmUnmap = &FaultVfs::ShmUnmap;
    _methods.xFetch = &FaultVfs::Fetch;
    _methods.xUnfetch = &FaultVfs::Unfetch;

    // Set before registering, since SQLite may call in as soon as the layer is known.
    _current = this;
    sqlite3_vfs_register(&_vfs, 1);
}

// Databases opened through this layer must be closed first, because their callbacks still use
// _current.
FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&_vfs);
    _current = nullptr;
}

// A negative value lifts the limit. Otherwise the room is counted on top of present use: open
// files of 4096 and 8192 bytes with room for 1000 put the limit at 13288.
void FaultVfs::SetRoom(std::int64_t bytes) {
    std::lock_guard lock(_mutex);
    if (bytes < 0) {
        _disk = -1;
        return;
    }
    std::int64_t used = 0;
    for (auto& [file, size] : _sizes) used += size;
    _disk = used + bytes;
}

void FaultVfs::Clear() {
    // SetRoom takes the mutex itself. The recorded sizes stay, as the files are still open.
    SetRoom(-1);
    _failReads = false;
    _readOnly = false;
}

// Whether growing file to newSize would overfill the disk; if not, the size is noted.
bool FaultVfs::Full(File* file, std::int64_t newSize) {
    std::lock_guard lock(_mutex);
    std::int64_t& size = _sizes[file];
    // Overwriting existing bytes takes no room, so it succeeds even on a full disk.
    if (newSize <= size) return false;
    if (_disk >= 0) {
        std::int64_t used = 0;
        for (auto& [f, s] : _sizes) used += s;
        // The file's old size is replaced by the new one in the sum. With a limit of 13288 and
        // 12288 used, growing a 4096-byte file to 8192 would need 16384 and is refused; growing it
        // to 5000 needs 13192 and fits.
        if (used - size + newSize > _disk) return true;
    }
    size = newSize;
    return false;
}

int FaultVfs::Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<FaultVfs*>(vfs->pAppData);
    auto* f = reinterpret_cast<File*>(file);
    // SQLite calls xClose after a failed open if the methods are set, so they stay null until the
    // real open has succeeded.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->shmRegions = 0;
    // In read-only mode an existing file is still opened, but for reading; a missing one cannot be
    // created. A file without a name counts as missing.
    if (self->_readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        int exists = 0;
        if (name) self->_real->xAccess(self->_real, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists) return SQLITE_CANTOPEN;
        // The create flag goes together with the write flag, as it is valid only with write
        // access.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = self->_real->xOpen(self->_real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    f->base.pMethods = &self->_methods;
    // What the file already holds counts as used space from the start.
    sqlite3_int64 size = 0;
    f->real->pMethods->xFileSize(f->real, &size);
    std::lock_guard lock(self->_mutex);
    self->_sizes[f] = size;
    return SQLITE_OK;
}

int FaultVfs::Delete(sqlite3_vfs*, const char* name, int sync) {
    if (_current->_readOnly) return SQLITE_IOERR_DELETE;
    return _current->_real->xDelete(_current->_real, name, sync);
}
int FaultVfs::Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    int rc = _current->_real->xAccess(_current->_real, name, flags, out);
    // Questions about existence keep their real answer; just the one about write access is turned
    // to no.
    if (rc == SQLITE_OK && _current->_readOnly && flags == SQLITE_ACCESS_READWRITE) *out = 0;
    return rc;
}
int FaultVfs::FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return _current->_real->xFullPathname(_current->_real, name, n, out);
}
int FaultVfs::Randomness(sqlite3_vfs*, int n, char* out) {
    return _current->_real->xRandomness(_current->_real, n, out);
}
int FaultVfs::Sleep(sqlite3_vfs*, int us) {
    return _current->_real->xSleep(_current->_real, us);
}
int FaultVfs::CurrentTime(sqlite3_vfs*, double* t) {
    return _current->_real->xCurrentTime(_current->_real, t);
}
int FaultVfs::GetLastError(sqlite3_vfs*, int n, char* out) {
    return _current->_real->xGetLastError(_current->_real, n, out);
}
int FaultVfs::CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    return _current->_real->xCurrentTimeInt64(_current->_real, t);
}

int FaultVfs::Close(sqlite3_file* file) {
    auto* f = reinterpret_cast<File*>(file);
    {
        // Closing takes the file out of the sum, and the lock is released before the real close
        // runs.
        std::lock_guard lock(_current->_mutex);
        _current->_sizes.erase(f);
    }
    return f->real->pMethods->xClose(f->real);
}
int FaultVfs::Read(sqlite3_file* file, void* out, int n, sqlite3_int64 at) {
    // Fails before the real file is touched, so the buffer stays as it was.
    if (_current->_failReads) return SQLITE_IOERR_READ;
    return Real(file)->pMethods->xRead(Real(file), out, n, at);
}
int FaultVfs::Write(sqlite3_file* file, const void* data, int n, sqlite3_int64 at) {
    if (_current->_readOnly) return SQLITE_READONLY;
    // The write ends at offset plus length, which is the size the file would need: 4096 bytes at
    // 8192 make 12288.
    if (_current->Full(reinterpret_cast<File*>(file), at + n)) return SQLITE_FULL;
    return Real(file)->pMethods->xWrite(Real(file), data, n, at);
}
int FaultVfs::Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (_current->_readOnly) return SQLITE_READONLY;
    int rc = Real(file)->pMethods->xTruncate(Real(file), size);
    if (rc == SQLITE_OK) {
        std::lock_guard lock(_current->_mutex);
        auto& known = _current->_sizes[reinterpret_cast<File*>(file)];
        // The size is lowered after the real truncation succeeds, which gives room back. A
        // truncation to a larger size leaves the count alone.
        if (size < known) known = size;
    }
    return rc;
}
int FaultVfs::Sync(sqlite3_file* file, int flags) {
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FaultVfs::FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->pMethods->xFileSize(Real(file), size);
}
int FaultVfs::Lock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xLock(Real(file), level);
}
int FaultVfs::Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
int FaultVfs::CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FaultVfs::FileControl(sqlite3_file* file, int op, void* arg) {
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int FaultVfs::SectorSize(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
}
int FaultVfs::DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
// The log's shared index grows into new regions; on a full disk or in a read-only folder that
// fails as the real file system fails it.
int FaultVfs::ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    auto* f = reinterpret_cast<File*>(file);
    // Regions mapped earlier skip the checks: with two mapped, 0 and 1 pass and 2 is tested.
    if (region >= f->shmRegions) {
        if (_current->_readOnly) return SQLITE_READONLY_CANTINIT;
        bool full = false;
        {
            std::lock_guard lock(_current->_mutex);
            std::int64_t used = 0;
            for (auto& [other, s] : _current->_sizes) used += s;
            // Without extend no space is asked for, so a full disk does not matter. The index
            // itself is not part of the sum.
            full = extend && _current->_disk >= 0 && used >= _current->_disk;
        }
        if (full) return SQLITE_IOERR_SHMSIZE;
    }
    int rc = f->real->pMethods->xShmMap(f->real, region, size, extend, out);
    // The real call can succeed with a null pointer when the region does not exist and extend is
    // off; such a region is not counted as mapped.
    if (rc == SQLITE_OK && *out && region >= f->shmRegions) f->shmRegions = region + 1;
    return rc;
}
int FaultVfs::ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void FaultVfs::ShmBarrier(sqlite3_file* file) {
    Real(file)->pMethods->xShmBarrier(Real(file));
}
int FaultVfs::ShmUnmap(sqlite3_file* file, int deleteFlag) {
    // After this, mapping any region goes through the checks again.
    reinterpret_cast<File*>(file)->shmRegions = 0;
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
// No memory-mapped reads: every read goes through Read, where it can fail.
int FaultVfs::Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // Success with a null pointer tells SQLite to fall back on an ordinary read.
    return SQLITE_OK;
}
// Fetch hands out no pointers, so there is nothing to release.
int FaultVfs::Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

}  // namespace pf::test
