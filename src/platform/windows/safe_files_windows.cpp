// Whole-file reads and crash-safe replacement on Windows: the new contents go to a fresh file
// beside the old one (opened by its writer alone, so that nobody removes it while it is written),
// are flushed to the disk and then moved over the old name with write-through.
#include "platform/safe_files.h"

#include <io.h>
#include <windows.h>

#include <random>

#include "platform/lock_handles.h"
#include "platform/native_files.h"
#include "platform/temp_names.h"

namespace qx {

namespace {

std::wstring wide(const std::string& s) { return nativePath(s).native(); }

// The system's message for an error code, on one line.
std::string reasonOf(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string s;
    if (n > 0 && text != nullptr) s = utf8Path(std::filesystem::path(std::wstring(text, n)));
    if (text != nullptr) ::LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s;
}

void splitDir(const std::string& path, std::string& dir, std::string& leaf) {
    const std::size_t at = lastComponentStart(path);
    dir = at == 0 ? std::string(".\\") : path.substr(0, at);
    leaf = path.substr(at);
}

// A writer keeps its new file open without sharing it until it is moved into place, so a file of
// this target's temporary names that can be deleted is the leftover of a writer killed in the
// middle.
void removeDeadWritersFiles(const std::string& dir, const std::string& leaf) {
    WIN32_FIND_DATAW found;
    HANDLE h = ::FindFirstFileW((wide(dir) + L"*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = utf8Path(std::filesystem::path(found.cFileName));
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && isTempNameOf(name, leaf))
            ::DeleteFileW(wide(dir + name).c_str());
    } while (::FindNextFileW(h, &found) != 0);
    ::FindClose(h);
}

}  // namespace

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes, bool& exists,
                   std::string& error) {
    bytes.clear();
    exists = false;
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME) return true;
        error = reasonOf(code);
        return false;
    }
    exists = true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = "not a plain file";
        return false;
    }
    HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = reasonOf(::GetLastError());
        return false;
    }
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        error = "not a plain file";
        return false;
    }
    bytes.resize(maxBytes);
    std::size_t got = 0;
    while (got < maxBytes) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(maxBytes - got, 1u << 30));
        if (::ReadFile(h, bytes.data() + got, want, &n, nullptr) == 0) {
            error = reasonOf(::GetLastError());
            ::CloseHandle(h);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    ::CloseHandle(h);
    bytes.resize(got);
    return true;
}

int replaceFileSteps(std::size_t bytes) {
    return 1 + static_cast<int>((bytes + kReplaceChunkBytes - 1) / kReplaceChunkBytes) + 3;
}

bool replaceFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
                       int failStep) {
    const DWORD oldAttributes = ::GetFileAttributesW(wide(path).c_str());
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = path + " is not a plain file";
        return false;
    }
    int step = 0;
    DWORD code = 0;
    auto failing = [&]() {
        if (step++ != failStep) return false;
        code = ERROR_DISK_FULL;
        return true;
    };
    std::string dir, leaf;
    splitDir(path, dir, leaf);
    removeDeadWritersFiles(dir, leaf);

    std::string temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    if (failing()) {
        error = "cannot create a new file beside " + path + ": " + reasonOf(code);
        return false;
    }
    std::random_device rd;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = dir + newTempName(leaf, rd);
        // Shared with nobody: no other writer's tidying removes it while it is written.
        h = ::CreateFileW(wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot create a new file beside " + path + ": " + reasonOf(::GetLastError());
        return false;
    }
    auto abandon = [&](const std::string& what) {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        ::DeleteFileW(wide(temp).c_str());
        error = what + " " + path + ": " + reasonOf(code);
        return false;
    };
    for (std::size_t at = 0; at < bytes.size(); at += kReplaceChunkBytes) {
        const DWORD n = static_cast<DWORD>(std::min(bytes.size() - at, kReplaceChunkBytes));
        DWORD put = 0;
        if (failing()) return abandon("cannot write");
        if (::WriteFile(h, bytes.data() + at, n, &put, nullptr) == 0 || put != n) {
            code = put != n && ::GetLastError() == 0 ? ERROR_DISK_FULL : ::GetLastError();
            return abandon("cannot write");
        }
    }
    if (failing()) return abandon("cannot flush to disk");
    if (::FlushFileBuffers(h) == 0) {
        code = ::GetLastError();
        return abandon("cannot flush to disk");
    }
    const bool closeFails = failing();
    const BOOL closed = ::CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    if (!closeFails && closed == 0) code = ::GetLastError();
    if (closeFails || closed == 0) return abandon("cannot finish writing");
    if (failing()) return abandon("cannot replace");
    if (::MoveFileExW(wide(temp).c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        code = ::GetLastError();
        return abandon("cannot replace");
    }
    return true;  // the move went through to the disk: no folder to flush
}

bool directoryWritable(const std::string& dir) {
    return pathKind(dir) == FileKind::Directory && directoryEnterableForWriting(dir);
}

bool fileWritableOrAbsent(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool makeDirectories(const std::string& dir, std::string& error) {
    if (dir.empty()) return true;
    // After the drive ("C:\") or the server and share ("\\server\share\") come the folders.
    std::size_t pos = 0;
    if (dir.size() >= 2 && dir[1] == ':') pos = 2;
    else if (dir.size() >= 2 && isPathSeparator(dir[0]) && isPathSeparator(dir[1])) {
        pos = dir.find_first_of("/\\", 2);
        pos = pos == std::string::npos ? dir.size() : dir.find_first_of("/\\", pos + 1);
    }
    while (pos != std::string::npos && pos < dir.size()) {
        pos = dir.find_first_of("/\\", pos + 1);
        const std::string partial = dir.substr(0, pos);
        if (partial.empty() || isPathSeparator(partial.back())) continue;
        const FileKind kind = pathKind(partial);
        if (kind == FileKind::Directory) continue;
        if (kind != FileKind::Missing) {
            error = partial + " is not a directory";
            return false;
        }
        if (::CreateDirectoryW(wide(partial).c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            error = "cannot create " + partial + ": " + reasonOf(::GetLastError());
            return false;
        }
    }
    return true;
}

bool directoriesCanBeMade(const std::string& dir, std::string& error) {
    if (dir.empty()) return true;
    std::string parent = isAbsolutePath(dir) ? dir.substr(0, lastComponentStart(dir.substr(0, 3))) : ".";
    std::size_t pos = dir.size() >= 2 && dir[1] == ':' ? 2 : 0;
    while (pos != std::string::npos && pos < dir.size()) {
        pos = dir.find_first_of("/\\", pos + 1);
        const std::string partial = dir.substr(0, pos);
        if (partial.empty() || isPathSeparator(partial.back())) continue;
        const FileKind kind = pathKind(partial);
        if (kind == FileKind::Missing) {
            if (!directoryWritable(parent)) {
                error = "cannot create " + partial + ": " + parent + " cannot be written";
                return false;
            }
            return true;
        }
        if (kind != FileKind::Directory) {
            error = partial + " is not a directory";
            return false;
        }
        parent = partial;
    }
    return true;
}

// The lock is LockFileEx on the file's first byte; the file is shared for deleting, so that its
// holder can remove it while it still holds it (the name then goes with the last handle).
int lockFileHandle(const std::string& path, bool create, bool wait, std::string& error) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            // A file its holder is removing cannot be opened again: that holder is about done.
            if (code == ERROR_ACCESS_DENIED && attempt + 1 < 1000) {
                ::Sleep(1);
                continue;
            }
            if (create) error = "cannot make the lock file " + path + ": " + reasonOf(code);
            return -1;
        }
        if (::GetFileType(h) != FILE_TYPE_DISK) {
            if (create) error = "the lock file " + path + " is not a plain file";
            ::CloseHandle(h);
            return -1;
        }
        OVERLAPPED at{};
        const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
        if (::LockFileEx(h, flags, 0, 1, 0, &at) == 0) {
            const DWORD code = ::GetLastError();
            if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) error = "cannot lock " + path + ": " + reasonOf(code);
            ::CloseHandle(h);
            return -1;
        }
        // The holder before removed the file as it let go: the lock came to a file on its way out.
        FILE_STANDARD_INFO info{};
        if (::GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) != 0 && !info.DeletePending) {
            const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
            if (fd >= 0) return fd;
        }
        ::CloseHandle(h);
        if (!create) return -1;
    }
    error = "cannot lock " + path + ": it is made and removed again and again";
    return -1;
}

void unlockFileHandle(int handle, const std::string& path, bool remove) {
    if (remove) ::DeleteFileW(wide(path).c_str());
    ::_close(handle);  // closes the system's handle, and so lets go of the lock
}

}  // namespace qx
