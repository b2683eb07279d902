// qx-soak: plays a game headless under random keys for a number of frames (see tests/support/soak.h)
// and prints the frames, the sessions and the frames per second. Status 0 when every session ended
// by the clean exit, 1 otherwise, 2 for a bad command line.
//
//     qx-soak [--frames N] [--seed S] GAME.RPG
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/soak.h"

int main(int argc, char** argv) {
    qx::test::SoakOptions o;
    o.frames = 1000000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--frames" || a == "--seed") && i + 1 < argc) {
            char* end = nullptr;
            const long long v = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || v < 0) {
                std::fprintf(stderr, "qx-soak: %s needs a number, not '%s'\n", a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--frames")
                o.frames = v;
            else
                o.seed = static_cast<std::uint64_t>(v);
        } else if (o.gameFile.empty() && !a.empty() && a[0] != '-') {
            o.gameFile = std::filesystem::absolute(a).string();
        } else {
            std::fprintf(stderr, "usage: qx-soak [--frames N] [--seed S] GAME.RPG\n");
            return 2;
        }
    }
    if (o.gameFile.empty()) {
        std::fprintf(stderr, "usage: qx-soak [--frames N] [--seed S] GAME.RPG\n");
        return 2;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "qx-soak-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
        std::fprintf(stderr, "qx-soak: cannot make a scratch directory\n");
        return 1;
    }
    o.scratchDir = templ;
    const qx::test::SoakResult r = qx::test::runSoak(o);
    std::error_code ec;
    std::filesystem::remove_all(templ, ec);
    std::printf("qx-soak: %lld frames in %d sessions, %.1f s, %.0f frames per second\n", static_cast<long long>(r.frames),
                r.sessions, r.seconds, r.seconds > 0 ? static_cast<double>(r.frames) / r.seconds : 0.0);
    for (const std::string& f : r.failures) std::printf("qx-soak: %s\n", f.c_str());
    return r.failures.empty() ? 0 : 1;
}
