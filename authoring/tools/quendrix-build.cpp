// quendrix-build PROJECT_DIR -o GAME.RPG: turns a game project into one game file.
#include <cstdio>
#include <string>
#include <vector>

#include "build/project.h"

namespace {

constexpr const char* kUsage =
    "usage: quendrix-build PROJECT_DIR -o GAME.RPG\n"
    "       quendrix-build --help | --version\n"
    "Reads PROJECT_DIR/game.toml (or game.json) with its pictures, maps and songs and writes one game file.\n"
    "Nothing is written when the project has mistakes; all of them are listed.\n"
    "Exit status: 0 written, 1 mistakes found, 2 bad command line. See docs/authoring.md.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string project, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) output = argv[++i];
        else if (a == "-h" || a == "--help") return std::fputs(kUsage, stdout), 0;
        else if (a == "--version") return std::printf("quendrix-build %s\n", QX_VERSION), 0;
        else if (!a.empty() && a[0] == '-') return usage();
        else if (project.empty()) project = a;
        else return usage();
    }
    if (project.empty() || output.empty()) return usage();
    std::vector<std::string> messages, warnings;
    bool ok = qx::build::buildProject(project, output, messages, &warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
    for (const auto& m : messages) std::fprintf(stderr, "%s\n", m.c_str());
    if (!ok) {
        std::fprintf(stderr, "quendrix-build: %zu mistake%s, no game file written\n", messages.size(), messages.size() == 1 ? "" : "s");
        return 1;
    }
    std::printf("quendrix-build: wrote %s\n", output.c_str());
    return 0;
}
