// Record files, file and directory queries, file lists, copies and screenshots.
// Names are plain paths with "/" separators. The last component is looked up without regard to
// case when the exact name does not exist (lumps are stored upper case, opened lower case).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "words.h"

namespace qx {

struct Platform;

struct RecordBinding {
    Word* array = nullptr;
    int size = 0;    // bytes per record, 1..32767
    int page = -1;   // 0..3 or -1
};

void bindRecordBuffer(Platform& pf, Word* array, int recordSize, int page);
void readRecord(Platform& pf, const std::string& file, std::int64_t record, int pageRow);
void writeRecord(Platform& pf, const std::string& file, std::int64_t record, int pageRow);

void copyStringToBuffer(const std::string& s, Word* array, int byteOffset);
void copyBufferToString(const Word* array, int byteOffset, std::string& s);

bool fileExists(const std::string& name);
bool dirExists(const std::string& name);
// True when the directory can be opened and listed by this user (the file browser offers no others).
bool dirReadable(const std::string& name);
// The real name of `name` on disk (case-insensitive in its last component), or `name` itself.
std::string resolveName(const std::string& name);

// Memory-image lumps: a 7-byte header (0xFD, segment, offset, length) and the data.
// Copies up to `maxBytes` of the data into the array; returns false when the file cannot be opened.
bool loadMemoryImage(const std::string& file, Word* array, std::size_t maxBytes);

// Copies src to dst (created or replaced). Nothing happens when src cannot be opened or both names
// are the same file.
void duplicateFile(const std::string& src, const std::string& dst);

// 24-bit 320 x 200 bitmap of a page, bottom row first, each 0..63 component times 4. The bitmap
// writers return false, with the reason in `error` when given, when the file could not be
// written whole.
bool savePageAsBitmap(Platform& pf, const std::string& file, int page, const Word* palette768,
                      std::string* error = nullptr);
// The same picture from 64000 colour indices and a 768-byte palette (0..63), in the screenshot's
// form (the colours-used and important-colours fields 0), encoded in `buffer` (reused by callers
// that write many). Files the player makes (this, savePageAsBitmap, takeScreenshot) are written by
// their exact names, not looked up without regard to case.
bool writeBitmapFile(const std::string& path, const std::uint8_t* pixels, const std::uint8_t* palette768bytes,
                     std::vector<std::uint8_t>& buffer, std::string* error = nullptr);
bool writeBitmapFile(const std::string& path, const std::uint8_t* pixels, const std::uint8_t* palette768bytes,
                     std::string* error = nullptr);
// The displayed page with the master palette under the next free name: directory of gameFile (or
// screenshotDir when not empty) + the first 6 characters of the game file's name without its
// extension + 0..99 + ".bmp"; when all 100 exist, number 99 is replaced. A screenshot that cannot
// be written is reported on standard error; play goes on.
// With the PNG setting on, the same picture at the window's scale goes beside it as the same name
// with ".png".
void takeScreenshot(Platform& pf, const std::string& gameFile, const std::string& screenshotDir,
                    const Word* masterPalette);
// Where the screenshots of a game file go: the directory and the name's first 6 characters.
std::string screenshotStem(const std::string& gameFile, const std::string& screenshotDir);

// Write the names matching each pattern (several patterns separated by NUL characters; each a
// path whose last component may hold the wild cards * and ?, matched without regard to case,
// "*.*" matching every name) into listFile, one name and CR LF per line. Attribute 0 lists plain
// files only, attribute 16 (directory) directories only. "." and ".." are never listed.
constexpr int kDirectoryAttribute = 16;
void listMatchingFiles(const std::string& patterns, int attribute, const std::string& listFile);
// The names listMatchingFiles writes, in the same order, without a list file.
std::vector<std::string> matchingFileNames(const std::string& patterns, int attribute);

}  // namespace qx
