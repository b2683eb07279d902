#include "support/scenario.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/options.h"
#include "core/game.h"

extern char** environ;

namespace qx::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qxtest-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string readTextFile(const std::string& path) { return readBytes(path); }

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

authoring::GameFile defaultGame() {
    authoring::GameFile g("TEST");
    authoring::Picture title;
    for (int y = 0; y < authoring::Picture::kHeight; ++y)
        for (int x = 0; x < authoring::Picture::kWidth; ++x) title.at(x, y) = static_cast<std::uint8_t>(1 + (x / 20) % 15);
    g.backdrops.push_back(title);
    g.general.titleBackdrop = 0;
    return g;
}

void writeGame(const authoring::GameFile& game, const std::string& path, const std::vector<std::string>& drop) {
    authoring::Errors errors;
    authoring::Archive archive = game.build(errors);
    ASSERT_TRUE(errors.ok()) << errors.text();
    for (const std::string& ext : drop) {
        const std::string name = authoring::upperCase(game.archinym + ext);
        std::erase_if(archive.entries, [&](const authoring::ArchiveEntry& e) { return e.name == name; });
    }
    ASSERT_TRUE(archive.writeFile(path, errors)) << errors.text();
}

namespace {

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
    auto deadline = started + std::chrono::seconds(timeoutSeconds);
    bool signalled = signals.empty();
    bool waitingForScratch = afterScratchDirectory && !signals.empty();
    for (;;) {
        if (waitingForScratch && !listDir(tempEnv).empty()) {
            waitingForScratch = false;
            started = std::chrono::steady_clock::now();
        }
        if (!signalled && !waitingForScratch &&
            std::chrono::steady_clock::now() >= started + std::chrono::milliseconds(signalAfterMs)) {
            kill(pid, SIGSTOP);
            for (int s : signals) kill(pid, s);
            kill(pid, SIGCONT);
            signalled = true;
        }
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.err = "timed out\n";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.out = readBytes(outPath);
    result.err += readBytes(errPath);
    result.status = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    result.signal = (status != -1 && WIFSIGNALED(status)) ? WTERMSIG(status) : 0;
    return result;
}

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
    if (!setUpHarness(game->pf, options, error)) ADD_FAILURE() << error;
}

HeadlessGame::~HeadlessGame() {
    finishHarness(game->pf);
    game.reset();
}

int countColour(const Game& g, int page, int colour, int y0, int y1) {
    int n = 0;
    const Page& p = g.pf.video.pages[static_cast<std::size_t>(page)];
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < kPageWidth; ++x) n += p[static_cast<std::size_t>(y * kPageWidth + x)] == colour;
    return n;
}

CommandResult runCommand(const std::string& line) {
    CommandResult r;
    FILE* p = popen((line + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace qx::test
