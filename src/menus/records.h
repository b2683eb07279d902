// Reading one fixed-size record of a lump into a small array of its own.
#pragma once

#include <cstddef>
#include <string>

#include "words.h"

namespace qx {

struct Game;

// Reads record `record` (recordBytes bytes) of lumpBase + extension into dst (at least
// (recordBytes + 1) / 2 words). dst is zeroed first, so a missing lump or a record past the end
// of the lump reads as all zeros. A negative record reads nothing. The record binding in force
// before the call is put back afterwards.
void readLumpRecord(Game& g, const std::string& extension, int recordBytes, long long record, Word* dst);

// The same without zeroing: what the lump does not hold keeps its old value in dst.
void readLumpRecordInPlace(Game& g, const std::string& extension, int recordBytes, long long record, Word* dst);

}  // namespace qx
