/*
 * Reads whole regular files under a size limit and writes whole files, reporting failure as false
 * or -1 with a reason in why. Reading opens the path, checks kind and size on the open descriptor,
 * then reads chunks into a byte vector or a string through one shared template. Writing either
 * replaces a file through the platform routine or fills a new one directly.
 */
#include "lumps/file_io.h"

#include "platform/native_files.h"
#include "platform/safe_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qx::authoring {

namespace {

constexpr std::size_t kChunk = 65536;

// Reads what the descriptor holds, at most maxBytes; false with the reason when it holds more
// (a file that grew since it was opened) or a read fails.
template <class Buffer>
bool readAll(int fd, std::uint64_t maxBytes, Buffer& out, std::string& why) {
    out.clear();
    for (;;) {
        const std::size_t at = out.size();
        // Makes room for a full chunk first; each path below then trims the buffer back to the
        // bytes really read.
        out.resize(at + kChunk);
        const long long got = readDescriptor(fd, &out[at], kChunk);
        if (got < 0 && errno == EINTR) {
            out.resize(at);
            continue;
        }
        if (got < 0) {
            // The reason is taken before the resize, since later calls may change errno.
            why = std::strerror(errno);
            out.resize(at);
            return false;
        }
        out.resize(at + static_cast<std::size_t>(got));
        // End of file is tested before the limit, so a file of exactly maxBytes succeeds.
        if (got == 0) return true;
        if (out.size() > maxBytes) {
            why = "is larger than the " + std::to_string(maxBytes) + " bytes such a file may have";
            return false;
        }
    }
}

template <class Buffer>
bool readWhole(const std::string& path, std::uint64_t maxBytes, Buffer& out, std::string& why, bool* missing) {
    int fd = openRegularFile(path, maxBytes, why, missing);
    if (fd < 0) return false;
    // The descriptor belongs to this function once opened, so it is closed whether or not the
    // reading succeeds.
    bool ok = readAll(fd, maxBytes, out, why);
    closeDescriptor(fd);
    return ok;
}

}  // namespace

int openRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& why, bool* missing) {
    if (missing != nullptr) *missing = false;
    int err = 0;
    int fd = openDescriptor(path, OpenFor::Reading, true, err);
    if (fd < 0) {
        if (missing != nullptr) *missing = err == ENOENT;
        why = err == EISDIR ? "is a directory" : systemReason(err);  // (a system that opens no folder)
        return -1;
    }
    std::uint64_t size = 0;
    // Asking the descriptor, not the path, means the file checked is the one read, even if the
    // path is replaced meanwhile. On success the caller must close it.
    const FileKind kind = descriptorKind(fd, size);
    if (kind != FileKind::Plain) {
        why = kind == FileKind::Missing ? systemReason(errno)
              : kind == FileKind::Directory ? "is a directory" : "is not a regular file";
        closeDescriptor(fd);
        return -1;
    }
    if (size > maxBytes) {
        why = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
              " such a file may have";
        closeDescriptor(fd);
        return -1;
    }
    // Reads of a regular file do not block: the open only kept from waiting on a FIFO.
    return fd;
}

bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& data, std::string& why,
                     bool* missing) {
    return readWhole(path, maxBytes, data, why, missing);
}

bool readRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& text, std::string& why, bool* missing) {
    return readWhole(path, maxBytes, text, why, missing);
}

bool writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data, std::string& why) {
    return replaceFileSafely(path, data, why);
}

bool writeNewFile(const std::string& path, const std::vector<std::uint8_t>& data, std::string& why) {
    // Mode "wb" empties a file already there, so path must be new.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Saved because fclose may overwrite errno.
    const int writeErr = errno;
    // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    why = std::strerror(written ? errno : writeErr);
    std::remove(path.c_str());
    return false;
}

}  // namespace qx::authoring
