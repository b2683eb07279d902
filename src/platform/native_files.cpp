// The system's own file calls: POSIX, or Windows with its wide-character names.
#include "platform/native_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace qx {

namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

// The first call, given no buffer, only counts the UTF-16 units, and the second fills a string of
// that size. The length is passed explicitly, so no terminator is counted: the two UTF-8 bytes of
// "é" give n = 1. An empty string returns early because the system call takes a length of 0 as an
// error.
std::wstring wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// Measures and then fills, as wide() does in the other direction. The last two arguments have to
// be null when the target is UTF-8.
std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// The mode word holds permission bits beside the type, so the type field is masked out before it
// is compared.
FileKind kindOfMode(unsigned short mode) {
    if ((mode & _S_IFMT) == _S_IFREG) return FileKind::Plain;
    if ((mode & _S_IFMT) == _S_IFDIR) return FileKind::Directory;
    return FileKind::Other;
}

}  // namespace
#else
namespace {

FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Plain;
    if (S_ISDIR(mode)) return FileKind::Directory;
    return FileKind::Other;
}

}  // namespace
#endif

// Fixed when the program is built. The path functions below compare it with a backslash to decide
// whether drive letters count, which keeps those rules in ordinary conditions instead of more
// #ifdef blocks.
char pathSeparator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

bool isPathSeparator(char c) { return c == '/' || c == pathSeparator(); }

// Scans back from the end, with i one past the character under test so that the unsigned index can
// stop at 0. "a/bc" gives 2, and "dir/" gives 4, an empty last component. On Windows the colon of
// a drive also ends the search, so "C:x" gives 2.
std::size_t lastComponentStart(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (isPathSeparator(path[i - 1]) || (pathSeparator() == '\\' && i == 2 && path[1] == ':')) return i;
    return 0;
}

bool isAbsolutePath(const std::string& path) {
    if (!path.empty() && isPathSeparator(path[0])) return true;
    // "C:x" is relative to the current folder of drive C, so the separator after the colon is
    // required. The size test comes first to keep both index reads inside the string.
    return pathSeparator() == '\\' && path.size() >= 3 && path[1] == ':' && isPathSeparator(path[2]);
}

fs::path nativePath(const std::string& path) {
#ifdef _WIN32
    // A path built from narrow characters would be read in the machine's code page on Windows, so
    // the UTF-8 is widened first.
    return fs::path(wide(path));
#else
    return fs::path(path);
#endif
}

std::string utf8Path(const fs::path& path) {
#ifdef _WIN32
    return narrow(path.native());
#else
    return path.native();
#endif
}

std::FILE* openFile(const std::string& path, const char* mode) {
#ifdef _WIN32
    return ::_wfopen(wide(path).c_str(), wide(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// When this returns null the descriptor is still open, and closing it stays with the caller.
std::FILE* fileOfDescriptor(int fd, const char* mode) {
#ifdef _WIN32
    return ::_fdopen(fd, mode);
#else
    return ::fdopen(fd, mode);
#endif
}

bool seekFile(std::FILE* f, std::uint64_t pos) {
#ifdef _WIN32
    return ::_fseeki64(f, static_cast<long long>(pos), SEEK_SET) == 0;
#else
    return ::fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0;
#endif
}

int openDescriptor(const std::string& path, OpenFor how, bool followLinks, int& err) {
#ifdef _WIN32
    (void)followLinks;  // Windows opens the target of a link only when asked to
    // Binary mode stops the C library from translating line ends, and no-inherit keeps the
    // descriptor out of child processes.
    const int flags = how == OpenFor::Reading ? (_O_RDONLY | _O_BINARY | _O_NOINHERIT)
                                              : (_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
    int fd = -1;
    // The error number is the return value here, so errno is not consulted. The sharing mode
    // denies other openers nothing, and the permission bits matter only when the file is created.
    err = ::_wsopen_s(&fd, wide(path).c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    // A folder cannot be opened as a file there at all: say so, as other systems do.
    if (err == EACCES && pathKind(path) == FileKind::Directory) err = EISDIR;
    return err == 0 ? fd : -1;
#else
    // O_NONBLOCK lets the open of a pipe for reading return at once instead of waiting for a
    // writer. O_CLOEXEC closes the descriptor when another program is executed.
    int flags = O_CLOEXEC | O_NONBLOCK | (how == OpenFor::Reading ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC));
    // O_NOFOLLOW looks at the last component alone: links among the parent folders are still
    // followed.
    if (!followLinks) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags, 0644);
    // errno is read straight after the call, before anything else can change it, and err is set to
    // 0 on success.
    err = fd < 0 ? errno : 0;
    return fd;
#endif
}

long long readDescriptor(int fd, void* into, std::size_t n) {
#ifdef _WIN32
    // _read takes an unsigned count but returns an int, so one call is held to 1 GiB. A request
    // for 3 GiB yields 1 GiB at most, and a caller that wants it all has to loop.
    return ::_read(fd, into, static_cast<unsigned>(n > 0x40000000u ? 0x40000000u : n));
#else
    return ::read(fd, into, n);
#endif
}

long long writeDescriptor(int fd, const void* from, std::size_t n) {
#ifdef _WIN32
    // Held to 1 GiB like the read, so a count below n can be returned without any error.
    return ::_write(fd, from, static_cast<unsigned>(n > 0x40000000u ? 0x40000000u : n));
#else
    return ::write(fd, from, n);
#endif
}

long long readDescriptorAt(int fd, void* into, std::size_t n, std::uint64_t offset) {
#ifdef _WIN32
    // The one reader of a descriptor at a time: move, read, and move back.
    const long long was = ::_telli64(fd);
    // A descriptor that cannot seek, such as a pipe, fails here before anything is read.
    if (was < 0 || ::_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
    const long long got = readDescriptor(fd, into, n);
    ::_lseeki64(fd, was, SEEK_SET);
    return got;
#else
    // pread takes the offset as an argument and leaves the shared position alone, so nothing has
    // to be moved back.
    return ::pread(fd, into, n, static_cast<off_t>(offset));
#endif
}

// A size beyond the present end makes the file longer, filled with zero bytes.
bool truncateDescriptor(int fd, std::uint64_t size) {
#ifdef _WIN32
    return ::_chsize_s(fd, static_cast<long long>(size)) == 0;
#else
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
#endif
}

bool closeDescriptor(int fd) {
#ifdef _WIN32
    return ::_close(fd) == 0;
#else
    return ::close(fd) == 0;
#endif
}

FileKind pathKind(const std::string& path) {
#ifdef _WIN32
    // (A trailing separator is no fault here, as it is to the C library's stat.)
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::Directory;
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? FileKind::Other : FileKind::Plain;
#else
    struct stat st {};
    // Any failure counts as Missing, so a path behind a folder that may not be searched looks the
    // same as one that does not exist.
    if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
    return kindOfMode(st.st_mode);
#endif
}

// Asks about the open file itself, so the answer holds even if its path has since been renamed or
// replaced. On Missing, size is left as it was.
FileKind descriptorKind(int fd, std::uint64_t& size) {
#ifdef _WIN32
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0) return FileKind::Missing;
#else
    struct stat st {};
    if (::fstat(fd, &st) != 0) return FileKind::Missing;
#endif
    size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return kindOfMode(st.st_mode);
}

bool directoryListable(const std::string& dir) {
#ifdef _WIN32
    // A folder this user may not list fails to open for a listing.
    std::wstring pattern = wide(dir);
    // Adds a separator only where none stands, so both "C:\games" and "C:\games\" become
    // "C:\games\*".
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE h = ::FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::FindClose(h);
    return true;
#else
    // Reading a directory lists its names, while the execute right is what lets the files in it be
    // reached, so both are asked for.
    return ::access(dir.c_str(), R_OK | X_OK) == 0;
#endif
}

bool directoryEnterableForWriting(const std::string& dir) {
#ifdef _WIN32
    // The folder's read-only attribute means nothing for the files in it: try making one.
    std::wstring probe = wide(dir);
    if (!probe.empty() && probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
    // The process number keeps two running copies of the program from probing with the same name.
    probe += L"quendrix-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    // CREATE_NEW fails rather than touch a file already there, and delete-on-close makes the
    // CloseHandle below remove the probe.
    HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
#else
    // Making a file in a directory needs both the write and the execute right. AT_EACCESS tests
    // them for the effective user, the one that file calls are judged by.
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
#endif
}

bool removeFile(const std::string& path) {
#ifdef _WIN32
    return ::DeleteFileW(wide(path).c_str()) != 0;
#else
    return ::unlink(path.c_str()) == 0;
#endif
}

std::string systemReason(int err) { return std::strerror(err); }

bool isDiskFull(int err) {
#ifdef _WIN32
    return err == ENOSPC;
#else
    // EDQUOT reports a used-up quota, which can happen while the disk itself still has room.
    return err == ENOSPC || err == EDQUOT;
#endif
}

std::string environmentValue(const std::string& name, bool* set) {
#ifdef _WIN32
    const wchar_t* v = ::_wgetenv(wide(name).c_str());
    // Lets a caller tell a variable that is set but empty from one that is not set, as both return
    // an empty string.
    if (set != nullptr) *set = v != nullptr;
    return v != nullptr ? narrow(v) : std::string();
#else
    const char* v = std::getenv(name.c_str());
    if (set != nullptr) *set = v != nullptr;
    return v != nullptr ? std::string(v) : std::string();
#endif
}

std::string runningProgramPath() {
#ifdef _WIN32
    std::wstring buf(32768, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    // A result of 0 is a failure, and one that fills the buffer means the path was cut short.
    // Neither is usable, so both give an empty string.
    if (n == 0 || n >= buf.size()) return {};
    buf.resize(n);
    return narrow(buf);
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
#endif
}

std::string currentDirectory() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : utf8Path(cwd);
}

std::vector<std::string> programArguments(int argc, char** argv) {
#ifdef _WIN32
    // The narrow arguments are in the machine's code page; the wide ones hold every name.
    (void)argv;
    std::vector<std::string> args;
    int n = 0;
    wchar_t** w = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    // When the command line cannot be split, the program goes on as if it had been given no
    // arguments.
    if (w == nullptr) return args;
    for (int i = 1; i < n; ++i) args.push_back(narrow(w[i]));
    ::LocalFree(w);
    (void)argc;
    return args;
#else
    // argc can be 0, and then there is no program name to skip: argv + 0 to argv + 0 is an empty
    // range.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
}

void useBinaryStandardStreams() {
#ifdef _WIN32
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
#endif
}

std::vector<std::string> fileSystemRoots() {
#ifdef _WIN32
    std::vector<std::string> roots;
    const DWORD drives = ::GetLogicalDrives();
    // Bit 0 stands for drive A, bit 1 for B and so on, so a mask with bits 2 and 3 set gives "C:/"
    // and "D:/".
    for (int d = 0; d < 26; ++d)
        if ((drives & (1u << d)) != 0) roots.push_back(std::string(1, static_cast<char>('A' + d)) + ":/");
    return roots;
#else
    return {"/"};
#endif
}

std::string pathRoot(const std::string& path) {
    // "C:\x" gives "C:\", with the separator as it was written. "C:x" gives an empty string, in
    // step with isAbsolutePath.
    if (pathSeparator() == '\\' && path.size() >= 3 && path[1] == ':' && isPathSeparator(path[2])) return path.substr(0, 3);
    return !path.empty() && isPathSeparator(path[0]) ? path.substr(0, 1) : std::string();
}

// Creating the directory is itself the test that the name is free, so no other process can slip in
// between a check and the creation. made is written only on success, and error only on failure.
bool makePrivateDirectory(const std::string& parent, const std::string& stem, std::string& made, std::string& error) {
    std::string base = parent;
    if (base.empty() || !isPathSeparator(base.back())) base += pathSeparator();
#ifdef _WIN32
    // A new folder under the user's own TEMP takes that folder's rights, which only the user (and
    // the system's administrators) hold; the name is new each time and made by this call alone.
    std::random_device rd;
    constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + stem;
        // sizeof counts the closing zero of the array, so 1 is taken off to draw from the 36
        // letters and digits alone.
        for (int i = 0; i < 6; ++i) name += kChars[rd() % (sizeof kChars - 1)];
        if (::CreateDirectoryW(wide(name).c_str(), nullptr) != 0) {
            made = name;
            return true;
        }
        // Only a name already taken is worth another try. Any other error would come back for
        // every name, so the loop ends at once.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    error = "cannot create a scratch directory in " + parent + ": error " + std::to_string(::GetLastError());
    return false;
#else
    std::string pattern = base + stem + "XXXXXX";
    // mkdtemp writes the chosen characters over the six X in place, so it needs a writable,
    // zero-terminated copy. It creates the directory with rights for its owner alone.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) {
        error = "cannot create a scratch directory in " + parent + ": " + std::strerror(errno);
        return false;
    }
    made = buf.data();
    return true;
#endif
}

std::string userDataHome() {
#ifdef _WIN32
    return environmentValue("APPDATA");
#else
    return environmentValue("XDG_DATA_HOME");
#endif
}

}  // namespace qx
