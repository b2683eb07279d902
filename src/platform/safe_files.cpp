// Whole-file reads and crash-safe replacement.
#include "platform/safe_files.h"

#include "platform/lock_handles.h"
#include "platform/temp_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

namespace qx {

namespace {

std::string reason(int err) { return std::strerror(err); }

// Directory (with its slash, "./" for a bare name) and last component.
void splitDir(const std::string& path, std::string& dir, std::string& leaf) {
    std::size_t slash = path.find_last_of('/');
    dir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    leaf = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A writer holds an exclusive lock on its new file from just after it is made until it is renamed
// into place or removed; the kernel drops the lock when the writer dies. A file of this target's
// temporary names that is ours and unlocked is therefore the leftover of a writer killed in the
// middle, and goes. It is removed only while locked, so a writer that made it a moment ago and
// waits for the lock finds it gone and makes another.
void removeDeadWritersFiles(const std::string& dir, const std::string& leaf) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!isTempNameOf(name, leaf)) continue;
        const std::string path = dir + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

// A fresh file beside `target`, made with O_EXCL under a random name so that no other file (nor a
// link planted in its place) is ever opened, and locked for as long as `lockFd` stays open (a
// second open of it, so that the file can be closed and its close checked before the rename).
int createSibling(const std::string& target, mode_t mode, std::string& made, int& lockFd, int& err) {
    std::string dir, leaf;
    splitDir(target, dir, leaf);
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = dir + newTempName(leaf, rd);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno != EEXIST) {
                err = errno;
                return -1;
            }
            continue;
        }
        lockFd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat mine {}, locked {};
        int failed = 0;
        if (lockFd < 0) failed = errno;
        else if (::fstat(fd, &mine) != 0 || ::fstat(lockFd, &locked) != 0) failed = errno;
        else if (mine.st_dev != locked.st_dev || mine.st_ino != locked.st_ino) failed = ENOENT;
        else if (::flock(lockFd, LOCK_EX) != 0) failed = errno;
        else if (::fstat(fd, &mine) != 0) failed = errno;
        else if (mine.st_nlink == 0) failed = ENOENT;
        if (failed == 0) {
            made = name;
            return fd;
        }
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
        ::close(fd);
        // Taken away before it was locked (by a cleaner that found it unlocked): another name.
        if (failed != ENOENT) {
            ::unlink(name.c_str());
            err = failed;
            return -1;
        }
    }
    err = EEXIST;
    return -1;
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n, int& err) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Where a link points whose target does not exist yet (one level, relative to the link's folder).
bool linkTarget(const std::string& link, std::string& target) {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(link.c_str(), buf.data(), PATH_MAX);
    if (n <= 0) return false;
    std::string to(buf.data(), static_cast<std::size_t>(n));
    std::string dir, leaf;
    splitDir(link, dir, leaf);
    target = to[0] == '/' ? to : dir + to;
    return true;
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the rename is done either way; a failure here cannot be undone
    ::close(fd);
}

}  // namespace

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes, bool& exists,
                   std::string& error) {
    bytes.clear();
    exists = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        error = reason(errno);
        return false;
    }
    exists = true;
    if (!S_ISREG(st.st_mode)) {
        error = "not a plain file";
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    bytes.resize(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes) {
        ssize_t r = ::read(fd, bytes.data() + got, maxBytes - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            error = reason(errno);
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

int replaceFileSteps(std::size_t bytes) {
    return 1 + static_cast<int>((bytes + kReplaceChunkBytes - 1) / kReplaceChunkBytes) + 3;
}

bool replaceFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                       int failStep) {
    // A link is followed: its target is the file that is replaced, and the link stays.
    std::string target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real != nullptr) {
            target = real;
            std::free(real);
        } else if (!linkTarget(path, target)) {
            error = "cannot follow the link " + path + ": " + reason(errno);
            return false;
        }
    }
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) {
        error = target + " is not a plain file";
        return false;
    }

    int step = 0;
    auto failing = [&](int& err) {
        if (step++ != failStep) return false;
        err = ENOSPC;
        return true;
    };
    int err = 0;
    std::string temp;
    int fd = -1, lockFd = -1;
    std::string dir, leaf;
    splitDir(target, dir, leaf);
    // The moment to tidy up after earlier writers of this file that were killed in the middle.
    removeDeadWritersFiles(dir, leaf);
    if (!failing(err)) fd = createSibling(target, 0666, temp, lockFd, err);
    if (fd < 0) {
        error = "cannot create a new file beside " + target + ": " + reason(err);
        return false;
    }
    auto abandon = [&](const std::string& what) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        ::close(lockFd);
        error = what + " " + target + ": " + reason(err);
        return false;
    };
    if (hadOld) {
        // Keep the old file's owner (when allowed) and permissions.
        // Keep the old file's owner (where allowed: otherwise the new file is the saver's own) and
        // its permissions.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) err = 0;
        if (::fchmod(fd, old.st_mode & 07777) != 0) err = 0;
    }
    for (std::size_t at = 0; at < bytes.size(); at += kReplaceChunkBytes) {
        const std::size_t n = bytes.size() - at < kReplaceChunkBytes ? bytes.size() - at : kReplaceChunkBytes;
        if (failing(err) || !writeAll(fd, bytes.data() + at, n, err)) return abandon("cannot write");
    }
    if (failing(err)) return abandon("cannot flush to disk");
    if (::fsync(fd) != 0) {
        err = errno;
        return abandon("cannot flush to disk");
    }
    const bool closeFails = failing(err);
    const int closed = ::close(fd);
    fd = -1;
    if (!closeFails && closed != 0) err = errno;
    if (closeFails || closed != 0) return abandon("cannot finish writing");
    if (failing(err)) return abandon("cannot replace");
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        return abandon("cannot replace");
    }
    ::close(lockFd);
    syncDirectory(dir);
    return true;
}

// Opens `path` (making it when `create`) and takes an exclusive lock on it, waiting for another
// holder when `wait`. The handle, or -1 with the reason in `error` (empty when another process
// holds it, or, without `create`, when there is no such file of this user).
int lockFileHandle(const std::string& path, bool create, bool wait, std::string& error) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int fd = create ? ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666)
                              : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (create) error = "cannot make the lock file " + path + ": " + reason(errno);
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (!create && st.st_uid != ::geteuid())) {
            if (create) error = "the lock file " + path + " is not a plain file";
            ::close(fd);
            return -1;
        }
        int locked = -1;
        while ((locked = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            if (errno != EWOULDBLOCK) error = "cannot lock " + path + ": " + reason(errno);
            ::close(fd);
            return -1;
        }
        // A holder removes the file before it lets go: the lock then came to a file that no longer
        // bears the name, and the one that does now (if any) is another.
        struct stat named {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            return fd;
        ::close(fd);
        if (!create) return -1;
    }
    error = "cannot lock " + path + ": it is made and removed again and again";
    return -1;
}

// Lets go of the lock, removing the file first (while it is held) when `remove`.
void unlockFileHandle(int handle, const std::string& path, bool remove) {
    if (remove) ::unlink(path.c_str());
    ::close(handle);
}


bool directoryWritable(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool fileWritableOrAbsent(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

namespace {

// Walks the directory and its parents from the top: with `make` the missing ones are made; without,
// it only looks whether the first missing one could be made in its parent.
bool walkDirectories(const std::string& dir, bool make, std::string& error) {
    if (dir.empty()) return true;
    std::string partial, parent = dir[0] == '/' ? "/" : ".";
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = partial + " is not a directory";
                return false;
            }
        } else if (!make) {
            if (errno != ENOENT) {
                error = "cannot create " + partial + ": " + reason(errno);
                return false;
            }
            if (!directoryWritable(parent)) {
                error = "cannot create " + partial + ": " + parent + " cannot be written";
                return false;
            }
            return true;
        } else if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + partial + ": " + reason(errno);
            return false;
        }
        parent = partial;
    }
    return true;
}

}  // namespace

bool makeDirectories(const std::string& dir, std::string& error) { return walkDirectories(dir, true, error); }

bool directoriesCanBeMade(const std::string& dir, std::string& error) { return walkDirectories(dir, false, error); }

}  // namespace qx
