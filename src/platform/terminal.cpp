// Standard output and standard error of a window program.
#include "platform/terminal.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>

#include "platform/native_files.h"
#include "platform/safe_files.h"

namespace qx {

std::string attachTerminal() {
#ifdef _WIN32
    // Handed a file or a pipe (a script, a test): those stay.
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE && ::GetFileType(err) != FILE_TYPE_UNKNOWN) return {};
    if (::AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        std::FILE* f = nullptr;
        ::_wfreopen_s(&f, L"CONOUT$", L"w", stdout);
        ::_wfreopen_s(&f, L"CONOUT$", L"w", stderr);
        return {};
    }
    // Started from the desktop: the messages of this run go to a log file.
    const std::string base = environmentValue("LOCALAPPDATA");
    if (base.empty()) return {};
    const std::string dir = base + "\\quendrix";
    std::string why;
    if (!makeDirectories(dir, why)) return {};
    const std::string log = dir + "\\quendrix.log";
    std::FILE* f = nullptr;
    if (::_wfreopen_s(&f, nativePath(log).c_str(), L"w", stderr) != 0) return {};
    ::_wfreopen_s(&f, nativePath(log).c_str(), L"a", stdout);
    return log;
#else
    return {};
#endif
}

}  // namespace qx
