// Exclusive locks on small lock files, over the system's own lock calls (lock_handles.h).
#include "platform/lock_handles.h"
#include "platform/safe_files.h"

namespace qx {

// A lock already held in `lock` is given up first, even if the new one then fails; a negative
// handle marks it as not held.
bool takeFileLock(const std::string& path, FileLock& lock, std::string& error) {
    releaseFileLock(lock, false);
    lock.handle = lockFileHandle(path, true, true, error);
    if (lock.handle < 0) return false;
    lock.path = path;
    return true;
}

// Unlike takeFileLock, drops the reason for a failure.
bool tryFileLock(const std::string& path, FileLock& lock) {
    releaseFileLock(lock, false);
    std::string error;
    lock.handle = lockFileHandle(path, false, false, error);
    if (lock.handle < 0) return false;
    lock.path = path;
    return true;
}

// Resetting the handle to -1 makes a second release do nothing.
void releaseFileLock(FileLock& lock, bool removeFile) {
    if (lock.handle < 0) return;
    unlockFileHandle(lock.handle, lock.path, removeFile);
    lock.handle = -1;
    lock.path.clear();
}

}  // namespace qx
