// Test code on Windows: the few POSIX calls the tests use for scratch directories and the
// environment, over the C library's own (included before every test source there).
#pragma once

#ifdef _WIN32
#include <direct.h>
#include <stdlib.h>

#include <cstring>

inline char* mkdtemp(char* pattern) {
    if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0 || _mkdir(pattern) != 0) return nullptr;
    return pattern;
}
inline int setenv(const char* name, const char* value, int overwrite) {
    if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
    return _putenv_s(name, value);
}
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif
