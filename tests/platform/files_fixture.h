// A private scratch directory per test, and byte helpers for the file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qx::filestest {

using Bytes = std::vector<std::uint8_t>;

// The test framework builds a new fixture object for each test, so neither the Platform nor the
// directory carries anything over.
struct FilesFixture : ::testing::Test {
    std::string dir;  // ends without "/"
    std::unique_ptr<Platform> pf = std::make_unique<Platform>();

    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qx-files-XXXXXX";
        // mkdtemp overwrites the X's in place and needs a writable, NUL-terminated buffer.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        // On failure SetUp ends here with dir still empty, and TearDown then removes nothing.
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir = buf.data();
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    static void writeFile(const std::string& p, const Bytes& bytes) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file also reads as empty, so an empty result alone does not prove that the file
    // exists.
    static Bytes readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // n bytes counting up from `from` (mod 256).
    static Bytes counting(std::size_t n, int from = 0) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + static_cast<int>(i));
        return b;
    }
    // from and n count bytes, two to a Word: from 40 starts at a[20]. The range must lie inside
    // the array.
    static Bytes arrayBytes(const std::vector<Word>& a, int from, int n) {
        Bytes b;
        for (int k = from; k < from + n; ++k) b.push_back(wordByte(a.data(), k));
        return b;
    }
};

}  // namespace qx::filestest
