/*
 * Reads a lump record into the caller's words by binding them as the platform's record buffer for
 * one read, then restoring the earlier binding.
 */
#include "menus/records.h"

#include <algorithm>

#include "core/game.h"

namespace qx {

void readLumpRecord(Game& g, const std::string& extension, int recordBytes, long long record, Word* dst) {
    // Happens before the test for a negative record, which therefore gives zeros here but leaves
    // the old values in the in-place version.
    std::fill(dst, dst + (recordBytes + 1) / 2, Word{0});
    readLumpRecordInPlace(g, extension, recordBytes, record, dst);
}

void readLumpRecordInPlace(Game& g, const std::string& extension, int recordBytes, long long record, Word* dst) {
    if (record < 0) return;
    RecordBinding saved = g.pf.record;
    bindRecordBuffer(g.pf, dst, recordBytes, -1);
    readRecord(g.pf, g.paths.lumpBase + extension, record, 0);
    g.pf.record = saved;
}

}  // namespace qx
