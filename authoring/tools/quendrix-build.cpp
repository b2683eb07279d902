// quendrix-build PROJECT_DIR -o GAME.RPG: turns a game project into one game file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "build/new_project.h"
#include "build/project.h"
#include "build/watch.h"
#include "platform/native_files.h"

namespace {

// Settles one of three jobs from the command line: write a new small project, build a project
// once, or build it again after each change. main checks the whole command line before any
// building starts, then passes the paths to buildOnce for a file or to buildToStandardOutput for
// "-o -". Both print the warnings first and the mistakes after them, on standard error, which
// leaves standard output free for the game's bytes.
constexpr const char* kUsage =
    "usage: quendrix-build PROJECT_DIR -o GAME.RPG [--watch]   (-o - writes the game to standard output)\n"
    "       quendrix-build --new DIR\n"
    "       quendrix-build --help | --version\n"
    "Reads PROJECT_DIR/game.toml (or game.json) with its pictures, maps and songs and writes one game file.\n"
    "Nothing is written when the project has mistakes; all of them are listed.\n"
    "  --watch    build again whenever a file of the project changes (Ctrl+C ends)\n"
    "  --new DIR  write a small game project into DIR (new or empty) to start from\n"
    "Exit status: 0 written, 1 mistakes found, 2 bad command line. See docs/authoring.md.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int reportMistakes(const std::vector<std::string>& messages) {
    for (const auto& m : messages) std::fprintf(stderr, "%s\n", m.c_str());
    std::fprintf(stderr, "quendrix-build: %zu mistake%s, no game file written\n", messages.size(), messages.size() == 1 ? "" : "s");
    return 1;
}

bool buildOnce(const std::string& project, const std::string& output) {
    std::vector<std::string> messages, warnings;
    bool ok = qx::build::buildProject(project, output, messages, &warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
    if (!ok) reportMistakes(messages);
    else std::printf("quendrix-build: wrote %s\n", output.c_str());
    // While watching, the process lives on after each build, and a redirected stdout is usually
    // block buffered, so without this flush the success line could stay hidden for a long time.
    std::fflush(stdout);
    std::fflush(stderr);
    return ok;
}

// "-o -": the game goes to standard output and nothing else does; the messages stay on standard error.
// The archinym comes from the project directory's name, as "-o DIR.rpg" would give it.
int buildToStandardOutput(const std::string& project) {
    // Tested before the build starts, so raw game bytes don't land on a terminal and no build is
    // run whose result has nowhere to go.
    if (isatty(STDOUT_FILENO)) {
        std::fputs("quendrix-build: -o - writes the game file to standard output, which is a terminal; "
                   "redirect it to a file or a pipe\n", stderr);
        return 2;
    }
    // A path such as "games/../mygame" becomes an absolute one ending in mygame, which makes the
    // name given to the builder "mygame.rpg"; it is passed as a name, and nothing here opens it.
    std::filesystem::path named = std::filesystem::absolute(project).lexically_normal();
    if (named.filename().empty()) named = named.parent_path();  // "mygame/" and "." name their directory too
    std::vector<std::string> messages, warnings;
    qx::authoring::Bytes bytes;
    const bool ok = qx::build::buildGameBytes(project, named.filename().string() + ".rpg", bytes, messages, &warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
    if (!ok) return reportMistakes(messages);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    // The flush has to be part of the test: fwrite may only have filled the buffer, so a full disk
    // can first show up here. A game file that was cut off then ends with status 1 instead of 0.
    if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
        std::fprintf(stderr, "quendrix-build: the game file could not be written whole to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string project, output, newDir;
    bool watch = false;
    const std::vector<std::string> args = qx::programArguments(argc, argv);
    qx::useBinaryStandardStreams();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option with a value matches only when another argument follows, and it takes that
        // argument whatever it looks like. A trailing -o therefore falls through to the
        // leading-dash test and ends in usage.
        if (a == "-o" && i + 1 < args.size()) output = args[++i];
        else if (a == "--new" && i + 1 < args.size()) newDir = args[++i];
        else if (a == "--watch") watch = true;
        else if (a == "-h" || a == "--help") return std::fputs(kUsage, stdout), 0;
        else if (a == "--version") return std::printf("quendrix-build %s\n", QX_VERSION), 0;
        else if (!a.empty() && a[0] == '-') return usage();
        else if (project.empty()) project = a;
        else return usage();
    }
    if (!newDir.empty()) {
        if (!project.empty() || !output.empty() || watch) return usage();
        std::string error;
        if (!qx::build::writeNewProject(newDir, error)) {
            std::fprintf(stderr, "quendrix-build: %s\n", error.c_str());
            return 1;
        }
        std::printf("quendrix-build: wrote a new project into %s; build it with: quendrix-build %s -o GAME.RPG\n", newDir.c_str(),
                    newDir.c_str());
        return 0;
    }
    if (project.empty() || output.empty()) return usage();
    if (output == "-") return watch ? usage() : buildToStandardOutput(project);
    if (!watch) return buildOnce(project, output) ? 0 : 1;
    std::printf("quendrix-build: watching %s; every change builds %s again (Ctrl+C ends)\n", project.c_str(), output.c_str());
    while (true) {
        // Read before the build, not after it: a file saved while buildOnce runs then has a time
        // later than started, so that edit can be told from those the build began with.
        auto started = std::filesystem::file_time_type::clock::now();
        buildOnce(project, output);
        std::string error;
        if (!qx::build::waitForChange(project, output, started, error)) {
            std::fprintf(stderr, "quendrix-build: %s\n", error.c_str());
            return 1;
        }
    }
}
