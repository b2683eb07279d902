// Whole-file reads and crash-safe replacement.
#include "platform/safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace qx {

namespace {

std::string reason(int err) { return std::strerror(err); }

// Directory (with its slash, "./" for a bare name) and last component.
void splitDir(const std::string& path, std::string& dir, std::string& leaf) {
    std::size_t slash = path.find_last_of('/');
    dir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    leaf = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A fresh file beside `target`, made with O_EXCL under a random name so that no other file (nor a
// link planted in its place) is ever opened.
int createSibling(const std::string& target, mode_t mode, std::string& made, int& err) {
    std::string dir, leaf;
    splitDir(target, dir, leaf);
    std::random_device rd;
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = dir + "." + leaf + ".";
        for (int i = 0; i < 8; ++i) name += kChars[rd() % (sizeof kChars - 1)];
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST) {
            err = errno;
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
    int fd = -1;
    if (!failing(err)) fd = createSibling(target, 0666, temp, err);
    if (fd < 0) {
        error = "cannot create a new file beside " + target + ": " + reason(err);
        return false;
    }
    auto abandon = [&](const std::string& what) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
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
    std::string dir, leaf;
    splitDir(target, dir, leaf);
    syncDirectory(dir);
    return true;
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

bool makeDirectories(const std::string& dir, std::string& error) {
    if (dir.empty()) return true;
    std::string partial;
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
            continue;
        }
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + partial + ": " + reason(errno);
            return false;
        }
    }
    return true;
}

}  // namespace qx
