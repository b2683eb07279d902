/*
 * Builds small games, runs the player on them as a child process and turns what it leaves behind
 * into values a test can check. A typical path is a TempDir, a changed defaultGame, writeGame,
 * runPlayer, then dumpedFrame and the Bitmap queries. The run functions share runAndSignal, with
 * one body for Windows and one for POSIX; both collect output through files in a TempDir of their
 * own, read before it goes. HeadlessGame instead sets up a Game inside the test process.
 */
#include "support/scenario.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/native_files.h"
#include "platform/options.h"
#include "core/game.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace qx::test {

namespace fs = std::filesystem;

// Throws when the directory cannot be made, since a constructor has no result to return; the
// destructor does not run then, so nothing is removed.
TempDir::TempDir() {
    const std::string base = environmentValue("TMPDIR");
#ifdef _WIN32
    const std::string parent = !base.empty() ? base : environmentValue("TEMP");
#else
    const std::string parent = !base.empty() ? base : "/tmp";
#endif
    std::string error;
    if (!makePrivateDirectory(parent, "qxtest-", path, error)) throw std::runtime_error(error);
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of a destructor, which
    // would end the test program.
    std::error_code ec;
    fs::remove_all(path, ec);
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(nativePath(path), std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readBytes(const std::string& path) {
    std::ifstream in(nativePath(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string readTextFile(const std::string& path) { return readBytes(path); }

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing directory gives no names and no error, so runAndSignal can poll with this.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

authoring::GameFile defaultGame() {
    authoring::GameFile g("TEST");
    authoring::Picture title;
    // Vertical bands 20 pixels wide: x = 45 gives 1 + 2 % 15 = 3. The result stays within 1..15,
    // so colour 0 does not occur.
    for (int y = 0; y < authoring::Picture::kHeight; ++y)
        for (int x = 0; x < authoring::Picture::kWidth; ++x) title.at(x, y) = static_cast<std::uint8_t>(1 + (x / 20) % 15);
    g.backdrops.push_back(title);
    g.general.titleBackdrop = 0;
    return g;
}

void writeGame(const authoring::GameFile& game, const std::string& path, const std::vector<std::string>& drop) {
    authoring::Errors errors;
    authoring::Archive archive = game.build(errors);
    // A failing ASSERT leaves this function only; the test that called it goes on unless it checks
    // for the failure.
    ASSERT_TRUE(errors.ok()) << errors.text();
    for (const std::string& ext : drop) {
        // Archinym "TEST" and ".gen" give "TEST.GEN". An extension that matches no entry removes
        // nothing and raises no error.
        const std::string name = authoring::upperCase(game.archinym + ext);
        std::erase_if(archive.entries, [&](const authoring::ArchiveEntry& e) { return e.name == name; });
    }
    ASSERT_TRUE(archive.writeFile(path, errors)) << errors.text();
}

namespace {

#ifdef _WIN32
// Windows: the player runs as a process of its own with its output in files; there are no signals
// to send it (the tests that send them are Linux's only).
std::wstring quotedArgument(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
    std::wstring q = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only in front of a quote, so they are held back until the next
        // character is known: one backslash and a quote become three backslashes and a quote,
        // while those before other characters stay as they are.
        q.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    q.append(slashes * 2, L'\\');
    return q + L"\"";
}

RunResult runAndSignal(const std::vector<std::string>& args, const std::string& tempEnv, int timeoutSeconds,
                       const std::string& cwd, const std::vector<int>& signals, int signalAfterMs,
                       bool afterScratchDirectory = false) {
    (void)signalAfterMs;
    (void)afterScratchDirectory;
    RunResult result;
    if (!signals.empty()) {
        result.err = "signals cannot be sent on Windows";
        return result;
    }
    TempDir io;
    std::wstring line = quotedArgument(nativePath(QX_PLAYER).native());
    for (const std::string& a : args) line += L" " + quotedArgument(nativePath(a).native());
    // Our environment, with TEMP replaced when asked and the settings kept in the test's directory.
    auto starts = [](const std::wstring& e, const wchar_t* name) { return _wcsnicmp(e.c_str(), name, wcslen(name)) == 0; };
    // The block is a run of NUL-terminated entries closed by one more NUL, hence the step of
    // length plus one.
    std::wstring block;
    wchar_t* env = ::GetEnvironmentStringsW();
    for (const wchar_t* e = env; *e != 0; e += wcslen(e) + 1) {
        const std::wstring entry = e;
        if ((!tempEnv.empty() && (starts(entry, L"TEMP=") || starts(entry, L"TMP="))) || starts(entry, L"APPDATA=")) continue;
        block += entry + L'\0';
    }
    ::FreeEnvironmentStringsW(env);
    if (!tempEnv.empty()) block += L"TEMP=" + nativePath(tempEnv).native() + L'\0';
    block += L"APPDATA=" + nativePath(tempEnv.empty() ? io.path : tempEnv).native() + L"\\config" + L'\0';
    block += L'\0';
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out = ::CreateFileW(nativePath(io.file("stdout")).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = ::CreateFileW(nativePath(io.file("stderr")).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    const std::wstring dir = cwd.empty() ? std::wstring() : nativePath(cwd).native();
    // CreateProcessW may write into the command line, so it gets the string's own buffer. The
    // Unicode flag is needed because the environment block holds wide characters.
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                          block.data(), dir.empty() ? nullptr : dir.c_str(), &si, &pi);
    ::CloseHandle(out);
    ::CloseHandle(err);
    if (!started) {
        result.err = "cannot start the player";
        return result;
    }
    DWORD code = 0;
    // On a timeout the status stays -1. The second, unlimited wait lets the process end before its
    // output is read and the directory removed.
    if (::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, 1);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        result.err = "timed out\n";
    } else if (::GetExitCodeProcess(pi.hProcess, &code) != 0) {
        result.status = static_cast<int>(code);
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    result.out = readBytes(io.file("stdout"));
    result.err += readBytes(io.file("stderr"));
    return result;
}
#else
// Runs the player; `signals` are sent to it together once it has run for `signalAfterMs` (while
// it is stopped, so that all of them are pending when it goes on).
RunResult runAndSignal(const std::vector<std::string>& args, const std::string& tempEnv, int timeoutSeconds,
                       const std::string& cwd, const std::vector<int>& signals, int signalAfterMs,
                       bool afterScratchDirectory = false) {
    RunResult result;
    TempDir io;
    const std::string outPath = io.file("stdout"), errPath = io.file("stderr");

    std::vector<std::string> argStore;
    argStore.push_back(QX_PLAYER);
    argStore.insert(argStore.end(), args.begin(), args.end());
    // These pointers lead into argStore, which must not grow or change until the spawn is done;
    // envp depends on envStore in the same way.
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child's environment: ours, with TEMP replaced when asked, and the settings of a window
    // run kept in the test's own directory (never the user's).
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!tempEnv.empty() && entry.rfind("TEMP=", 0) == 0) continue;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0) continue;
        envStore.push_back(entry);
    }
    if (!tempEnv.empty()) envStore.push_back("TEMP=" + tempEnv);
    envStore.push_back("XDG_CONFIG_HOME=" + (tempEnv.empty() ? std::string("/nonexistent") : tempEnv) + "/config");
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added: the output files are opened before the change of
    // directory, so relative paths still start from the parent's directory.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.err = "cannot start the player";
        return result;
    }

    int status = 0;
    auto started = std::chrono::steady_clock::now();
    // The deadline is fixed at the spawn and does not move when `started` is reset below, so
    // waiting for the scratch directory counts against the timeout.
    auto deadline = started + std::chrono::seconds(timeoutSeconds);
    bool signalled = signals.empty();
    bool waitingForScratch = afterScratchDirectory && !signals.empty();
    for (;;) {
        // The delay counts from the first poll that finds an entry in tempEnv: seen at 900 ms with
        // signalAfterMs 200, the signals go out at about 1100 ms. An entry already there ends the
        // wait at once.
        if (waitingForScratch && !listDir(tempEnv).empty()) {
            waitingForScratch = false;
            started = std::chrono::steady_clock::now();
        }
        if (!signalled && !waitingForScratch &&
            std::chrono::steady_clock::now() >= started + std::chrono::milliseconds(signalAfterMs)) {
            // The pid cannot belong to another process yet, because the child is reaped only by
            // the waitpid calls below, and both lead out of the loop.
            kill(pid, SIGSTOP);
            for (int s : signals) kill(pid, s);
            kill(pid, SIGCONT);
            signalled = true;
        }
        // Asked before the deadline is checked, so a player that has just finished is not reported
        // as timed out.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends and leaves no zombie. The -1
            // set below marks the timeout for the decoding after the loop.
            waitpid(pid, &status, 0);
            result.err = "timed out\n";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.out = readBytes(outPath);
    result.err += readBytes(errPath);
    // Exit code 3 gives status 3 and signal 0; death by SIGTERM gives -1 and 15; a timeout gives
    // -1 and 0, hiding the SIGKILL sent above.
    result.status = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    result.signal = (status != -1 && WIFSIGNALED(status)) ? WTERMSIG(status) : 0;
    return result;
}

#endif

}  // namespace

RunResult runPlayer(const std::vector<std::string>& args, const std::string& tempEnv, int timeoutSeconds,
                    const std::string& cwd) {
    return runAndSignal(args, tempEnv, timeoutSeconds, cwd, {}, 0);
}

RunResult runPlayerAndSignal(const std::vector<std::string>& args, const std::string& tempEnv,
                             const std::vector<int>& signals, int afterMs) {
    return runAndSignal(args, tempEnv, 60, "", signals, afterMs);
}

RunResult runPlayerAndSignalOnceStarted(const std::vector<std::string>& args, const std::string& tempEnv,
                                        const std::vector<int>& signals, int afterMs) {
    return runAndSignal(args, tempEnv, 60, "", signals, afterMs, true);
}

namespace {
// Little-endian: bytes 40 01 00 00 (hex) give 320. The step through unsigned char stops bytes from
// 80 up being sign-extended. The caller makes sure at + 3 is inside the string.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
}  // namespace

bool readBitmap(const std::string& path, Bitmap& out) {
    std::string b = readBytes(path);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    out.header.assign(b.begin(), b.begin() + 54);
    out.width = static_cast<int>(le32(b, 18));
    out.height = static_cast<int>(le32(b, 22));
    const std::size_t offset = le32(b, 10);
    const std::size_t row = static_cast<std::size_t>(out.width) * 3;  // 320 * 3 needs no padding
    // A negative height, which marks a top-down bitmap, is refused. On false, `out` may already
    // hold the new header and size, but not the pixels.
    if (out.width <= 0 || out.height <= 0 || b.size() < offset + row * static_cast<std::size_t>(out.height)) return false;
    out.rgb.assign(row * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        const std::size_t src = offset + row * static_cast<std::size_t>(out.height - 1 - y);  // bottom row first
        for (int x = 0; x < out.width; ++x) {
            const std::size_t s = src + static_cast<std::size_t>(x) * 3, d = row * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 3;
            out.rgb[d] = static_cast<std::uint8_t>(b[s + 2]);
            out.rgb[d + 1] = static_cast<std::uint8_t>(b[s + 1]);
            out.rgb[d + 2] = static_cast<std::uint8_t>(b[s]);
        }
    }
    return true;
}

Bitmap dumpedFrame(const std::string& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.bmp", n);
    Bitmap b;
    EXPECT_TRUE(readBitmap(dir + name, b)) << dir + name;
    return b;
}

std::uint32_t Bitmap::pixel(int x, int y) const {
    const std::size_t d = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return static_cast<std::uint32_t>(rgb[d]) << 16 | static_cast<std::uint32_t>(rgb[d + 1]) << 8 | rgb[d + 2];
}

// Compares each byte with the same channel of the first pixel. An image with no pixels counts as
// blank too, so check the size where that matters.
bool Bitmap::blank() const {
    for (std::size_t i = 3; i < rgb.size(); ++i)
        if (rgb[i] != rgb[i % 3]) return false;
    return true;
}

HeadlessGame::HeadlessGame(const std::string& script, const TempDir& dir, std::int64_t frames) {
    backend = makeHeadlessBackend();
    game = std::make_unique<Game>();
    game->pf.backend = backend.get();
    RunOptions options;
    options.headless = true;
    options.frames = frames;
    options.inputFile = dir.file("input.txt");
    writeTextFile(options.inputFile, script);
    std::string error;
    // ASSERT cannot be used in a constructor, so a failed set-up is recorded and the object exists
    // all the same.
    if (!setUpHarness(game->pf, options, error)) ADD_FAILURE() << error;
}

HeadlessGame::~HeadlessGame() {
    // The harness is finished while the game and its backend both still exist; the game then goes
    // before the backend it points to.
    finishHarness(game->pf);
    game.reset();
}

// Both ends count: y0 = 10 and y1 = 19 cover ten rows, and y1 below y0 gives 0.
int countColour(const Game& g, int page, int colour, int y0, int y1) {
    int n = 0;
    const Page& p = g.pf.video.pages[static_cast<std::size_t>(page)];
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < kPageWidth; ++x) n += p[static_cast<std::size_t>(y * kPageWidth + x)] == colour;
    return n;
}

CommandResult runCommand(const std::string& line) {
    CommandResult r;
#ifdef _WIN32
    FILE* p = ::_wpopen(nativePath(line + " 2>&1").c_str(), L"rb");
#else
    FILE* p = popen((line + " 2>&1").c_str(), "r");
#endif
    if (p == nullptr) return r;
    char buf[4096];
    // Reading to the end before the close keeps a command with much output from blocking on a full
    // pipe or being cut off.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
#ifdef _WIN32
    r.status = ::_pclose(p);
#else
    const int st = pclose(p);
    // pclose returns a wait status, not the exit code; a command the shell cannot find gives 127.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
#endif
    return r;
}

}  // namespace qx::test
