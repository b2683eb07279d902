// A game in a private scratch directory, and writers for the lumps the world and the party read.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"

namespace qx::testing {

// Gives a test one Game whose lump paths lie in a fresh directory under the system's temporary
// one, and removes that directory at the end. Every write method ends in writeBytes, which
// replaces the whole file. Image and layer data pass through writeImage for their header, while
// writeRecordWords reads the file back first, so that several calls can build up one lump.
class ScratchGame {
public:
    ScratchGame() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qxworld-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs a writable buffer. On failure
        // dir_ stays empty, and the destructor then removes nothing.
        dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        game = std::make_unique<Game>();
        game->paths.lumpBase = dir_ + "/game";
        game->paths.workDir = dir_;
    }
    ~ScratchGame() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;

    Game& g() { return *game; }
    std::string lump(const std::string& ext) const { return game->paths.lumpBase + ext; }

    void writeBytes(const std::string& ext, const std::vector<std::uint8_t>& bytes) {
        std::ofstream f(lump(ext), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void putWord(std::vector<std::uint8_t>& b, std::size_t at, int v) {
        // Grows the buffer with zeros when needed, so words can be put in any order.
        if (b.size() < at + 2) b.resize(at + 2, 0);
        b[at] = static_cast<std::uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    // A memory-image lump: 0xFD, segment, offset, length, then the data.
    void writeImage(const std::string& ext, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> b = {0xFD, 0, 0, 0, 0};
        // The word at 5 extends the header to seven bytes. Only the low 16 bits of the size are
        // kept, so data must stay below 65536 bytes.
        putWord(b, 5, static_cast<int>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        writeBytes(ext, b);
    }
    void writeImageWords(const std::string& ext, const std::vector<int>& words) {
        std::vector<std::uint8_t> data;
        for (std::size_t i = 0; i < words.size(); ++i) putWord(data, 2 * i, words[i]);
        writeImage(ext, data);
    }
    // A map layer: width, height, then the cells row by row.
    void writeLayer(const std::string& ext, int w, int h, const std::vector<std::uint8_t>& cells) {
        std::vector<std::uint8_t> data;
        putWord(data, 0, w);
        putWord(data, 2, h);
        data.insert(data.end(), cells.begin(), cells.end());
        writeImage(ext, data);
    }
    // Record `record` of a record lump: words at word offsets, the rest of the record 0.
    void writeRecordWords(const std::string& ext, int recordBytes, int record, const std::vector<std::pair<int, int>>& words) {
        std::vector<std::uint8_t> b;
        {
            // The inner block closes the file before writeBytes truncates it. A file that does not
            // exist yet reads as empty.
            std::ifstream in(lump(ext), std::ios::binary);
            b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::size_t start = static_cast<std::size_t>(record) * static_cast<std::size_t>(recordBytes);
        // Only added bytes are 0; those already in the file stay unless a word overwrites them.
        // With 40-byte records, word 3 of record 2 lands at byte 86.
        if (b.size() < start + static_cast<std::size_t>(recordBytes)) b.resize(start + static_cast<std::size_t>(recordBytes), 0);
        for (auto [at, v] : words) putWord(b, start + 2 * static_cast<std::size_t>(at), v);
        writeBytes(ext, b);
    }

private:
    std::string dir_;
    std::unique_ptr<Game> game;
};

}  // namespace qx::testing
