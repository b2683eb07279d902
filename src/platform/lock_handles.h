// The system's side of the file locks of safe_files.h, given a body by each system.
#pragma once

#include <string>

namespace qx {

// Opens `path` (making it when `create`) and takes an exclusive lock on it, waiting for another
// holder when `wait`. The handle, or -1 with the reason in `error` (empty when another process
// holds it, or, without `create`, when there is no such file of this user).
int lockFileHandle(const std::string& path, bool create, bool wait, std::string& error);
// Lets go of the lock, removing the file first (while it is held) when `remove`.
void unlockFileHandle(int handle, const std::string& path, bool remove);

}  // namespace qx
