// Whole files read at once and replaced so that a crash, a kill or a full disk in the middle never
// leaves a half-written file behind: the new contents go to a fresh file beside the old one, are
// flushed to the disk and then renamed over the old name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// Reads up to maxBytes of a plain file. Missing: true with `exists` false and no bytes. A file that
// exists but cannot be read (no permission, a directory or a pipe in its place, a read error):
// false with the reason in `error`.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes, bool& exists,
                   std::string& error);

// The steps of a replacement, counted from 0, so that a test can make any one of them fail as a
// full disk or a failing device would: creating the new file, each write of at most
// kReplaceChunkBytes, the flush to disk, the close, the rename, the flush of the directory.
constexpr std::size_t kReplaceChunkBytes = 30000;
int replaceFileSteps(std::size_t bytes);

// Replaces (or creates) `path` with `bytes`. The new file takes the old one's permissions (a new
// file gets 0666 less the umask). A symbolic link is followed, so its target is replaced. On any
// failure the old file is left exactly as it was, the new file is removed, and the result is false
// with the reason in `error`. failStep >= 0 makes that step fail (tests only).
// The new file is "." + name + "." + random letters + ".tmp" beside the target, locked by its writer
// until it is renamed; unlocked files of that form (left by writers that were killed in the middle)
// are removed first, never one that a live writer still holds.
bool replaceFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                       int failStep = -1);

// True when new files can be made in the directory (the effective user may write and enter it).
bool directoryWritable(const std::string& dir);

// False when the file exists and the effective user may not write it (it is write-protected).
bool fileWritableOrAbsent(const std::string& path);

// Exclusive locks on small lock files, so that players take turns at a file they share. The system
// lets go of a lock when its holder ends, however it ends, so no lock outlives a killed player.
struct FileLock {
    int handle = -1;   // the open lock file, -1 while nothing is held
    std::string path;
};
// Waits until no one else holds the lock of `path` and takes it, making the file when it is
// missing. False with the reason when the file cannot be made or locked.
bool takeFileLock(const std::string& path, FileLock& lock, std::string& error);
// Takes the lock of an existing lock file only when no one holds it: false when another process
// holds it, the file is missing, or it is not a plain file of this user.
bool tryFileLock(const std::string& path, FileLock& lock);
// Lets go of a held lock. With removeFile the file goes first, while it is still held, so that a
// lock file is left behind only by a holder that was killed (the next holder takes it away).
void releaseFileLock(FileLock& lock, bool removeFile);

// Makes the directory and its parents (new ones with mode 0700); false with the reason when it
// cannot be made or a non-directory stands in its place.
bool makeDirectories(const std::string& dir, std::string& error);
// Whether makeDirectories could make the directory, without making anything: false with the reason
// when a non-directory stands in its way or the first missing one cannot be made in its parent.
bool directoriesCanBeMade(const std::string& dir, std::string& error);

}  // namespace qx
