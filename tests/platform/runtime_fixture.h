// A headless platform for the runtime tests: its own backend, no global state.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/options.h"
#include "platform/platform.h"

namespace qx::test {

struct HeadlessPlatform {
    std::unique_ptr<Backend> backend = makeHeadlessBackend();
    Platform pf;

    HeadlessPlatform() { pf.backend = backend.get(); }
    ~HeadlessPlatform() {
        finishHarness(pf);
        std::error_code ec;
        for (const std::string& d : dirs) std::filesystem::remove_all(d, ec);
    }
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // Sets up the harness of a headless run; the input script (if any) is given as text.
    ::testing::AssertionResult start(RunOptions o, const std::string& script = {}) {
        o.headless = true;
        if (!script.empty()) {
            scriptPath = tempDir() + "/input.txt";
            std::ofstream(scriptPath) << script;
            o.inputFile = scriptPath;
        }
        std::string error;
        if (!setUpHarness(pf, o, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }

    // Runs frames of the usual shape (start the timer, snapshot, wait) until the run leaves;
    // returns the number of frames that ended, or -1 when it did not leave within `maxFrames`.
    std::int64_t runUntilExit(std::int64_t maxFrames = 100000) {
        Word flag[1] = {0};
        for (std::int64_t n = 0; n < maxFrames; ++n) {
            try {
                startFrameTimer(pf, flag, kFrameUnits);
                takeKeySnapshot(pf);
                awaitFrameTimer(pf);
            } catch (const ExitRequest&) {
                return n + 1;
            }
        }
        return -1;
    }

    // A fresh directory, removed with the platform.
    std::string tempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-runtime-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (made == nullptr) return {};
        dirs.emplace_back(made);
        return dirs.back();
    }

    std::string scriptPath;
    std::vector<std::string> dirs;
};

}  // namespace qx::test
