// The system's own calls for files, directories, the environment and the running program, behind
// one set of names for every system. Paths are byte strings in UTF-8 everywhere above this layer
// (a game's lump names stay bytes); on Windows they become the system's wide-character names here,
// and "\" separates as well as "/". Every file is opened in binary mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qx {

// The separator of the system's own paths ("/", or "\" on Windows); "/" is taken everywhere too.
char pathSeparator();
// True for "/" and, on Windows, "\".
bool isPathSeparator(char c);
// Where the last component of a path starts (after its last separator; 0 when there is none).
std::size_t lastComponentStart(const std::string& path);
// True for a path from the root ("/x", and on Windows "C:\x", "C:/x", "\\server\x").
bool isAbsolutePath(const std::string& path);

std::filesystem::path nativePath(const std::string& path);
std::string utf8Path(const std::filesystem::path& path);

// fopen with a path in UTF-8; the mode must hold "b".
std::FILE* openFile(const std::string& path, const char* mode);
// A stream over an open descriptor (which it then owns); null when that fails.
std::FILE* fileOfDescriptor(int fd, const char* mode);
// Moves to byte `pos` (files beyond 2 GiB too).
bool seekFile(std::FILE* f, std::uint64_t pos);

// Descriptors of the C library. Reads never wait on a pipe or a device put in place of a file
// (the caller checks the kind before reading); `followLinks` false refuses a symbolic link in the
// way of a new file. -1 with the system's error number in `err`.
enum class OpenFor { Reading, Writing /* created or emptied */ };
int openDescriptor(const std::string& path, OpenFor how, bool followLinks, int& err);
// As ::read and ::write (a negative count with errno set on failure).
long long readDescriptor(int fd, void* into, std::size_t n);
long long writeDescriptor(int fd, const void* from, std::size_t n);
// Reads at `offset` without moving the descriptor's position; -1 on failure.
long long readDescriptorAt(int fd, void* into, std::size_t n, std::uint64_t offset);
bool truncateDescriptor(int fd, std::uint64_t size);
bool closeDescriptor(int fd);

enum class FileKind { Missing, Plain, Directory, Other };
// What stands at the path (a link is followed). Missing also when it cannot be looked at.
FileKind pathKind(const std::string& path);
FileKind descriptorKind(int fd, std::uint64_t& size);
// True when this user may list (and enter) the directory, or write into it.
bool directoryListable(const std::string& dir);
bool directoryEnterableForWriting(const std::string& dir);
bool removeFile(const std::string& path);

// The system's words for an error number.
std::string systemReason(int err);
// True for the error numbers of a full disk (or a used-up quota).
bool isDiskFull(int err);

// The value of an environment variable (case matters where the system makes it matter); `set`
// false when there is none.
std::string environmentValue(const std::string& name, bool* set = nullptr);
// The full path of the running program file (empty when the system cannot say).
std::string runningProgramPath();
std::string currentDirectory();
// The command line's arguments in UTF-8 (after the program's name).
std::vector<std::string> programArguments(int argc, char** argv);
// Standard output and standard error write their bytes as given (no line ends turned into CR LF).
void useBinaryStandardStreams();
// The roots of the file systems, with "/" at the end: "/" alone, or on Windows each drive ("C:/").
std::vector<std::string> fileSystemRoots();
// The root a path starts from ("/", "C:/" or "C:\"; empty for a relative path).
std::string pathRoot(const std::string& path);

// Makes a new directory only this user may enter, named `stem` + random characters, in `parent`;
// false with the reason.
bool makePrivateDirectory(const std::string& parent, const std::string& stem, std::string& made, std::string& error);

// The folder named for a user's own data: %APPDATA% on Windows, else XDG_DATA_HOME (which may be
// unset or relative: the caller falls back on the home folder).
std::string userDataHome();

}  // namespace qx
