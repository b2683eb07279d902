// Record files, file and directory queries, file lists, copies and screenshots.
// Names are plain paths with "/" separators. The last component is looked up without regard to
// case when the exact name does not exist (lumps are stored upper case, opened lower case).
#pragma once

#include <cstdint>
#include <string>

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
// The real name of `name` on disk (case-insensitive in its last component), or `name` itself.
std::string resolveName(const std::string& name);

// Memory-image lumps: a 7-byte header (0xFD, segment, offset, length) and the data.
// Copies up to `maxBytes` of the data into the array; returns false when the file cannot be opened.
bool loadMemoryImage(const std::string& file, Word* array, std::size_t maxBytes);

void duplicateFile(const std::string& src, const std::string& dst);
void savePageAsBitmap(Platform& pf, const std::string& file, int page, const Word* palette768);

}  // namespace qx
