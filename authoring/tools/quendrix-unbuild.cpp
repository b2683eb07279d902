// quendrix-unbuild GAME.RPG -o DIR: turns a game file back into a project directory.
#include <cstdio>
#include <string>

#include "unbuild/unbuild.h"
#include "platform/native_files.h"

namespace {

// Reads a game file and an output directory from the command line and leaves the whole conversion
// to unbuildGame, which fills a report. main prints that report after a conversion that went
// through and derives the exit status from it.
constexpr const char* kUsage =
    "usage: quendrix-unbuild GAME.RPG -o DIR\n"
    "       quendrix-unbuild --help | --version\n"
    "Writes a project directory (manifest, Tiled maps, PNG pictures, songs, scripts) that quendrix-build\n"
    "turns back into the same game. Lumps the readable files cannot give back are kept as they are in DIR/lumps.\n"
    "DIR must not exist or be empty. Exit status: 0 written and the rebuild is the same game, 1 written with\n"
    "differences or damage (see the report) or not written, 2 bad command line. See docs/authoring.md.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string game, output;
    const std::vector<std::string> args = qx::programArguments(argc, argv);
    qx::useBinaryStandardStreams();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // When -o is the last argument this test fails, and the leading-dash test below sends it
        // to usage.
        if (a == "-o" && i + 1 < args.size()) output = args[++i];
        else if (a == "-h" || a == "--help") return std::fputs(kUsage, stdout), 0;
        else if (a == "--version") return std::printf("quendrix-unbuild %s\n", QX_VERSION), 0;
        else if (!a.empty() && a[0] == '-') return usage();
        else if (game.empty()) game = a;
        else return usage();
    }
    if (game.empty() || output.empty()) return usage();
    qx::unbuild::Report report;
    std::string error;
    if (!qx::unbuild::unbuildGame(game, output, report, error)) {
        std::fprintf(stderr, "quendrix-unbuild: %s\n", error.c_str());
        return 1;
    }
    std::printf("quendrix-unbuild: wrote %s from %s\n%s", output.c_str(), game.c_str(), report.text().c_str());
    // A written project can still end with 1: status 0 needs both flags, so a rebuild that differs
    // or a game file that was not read completely shows in the status as well as in the report.
    return report.identical && report.complete ? 0 : 1;
}
