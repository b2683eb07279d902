/*
 * Unpacks the script lump, itself an archive, into scripts keyed by number.
 */
#include "lumps/game_file.h"

namespace qx::authoring {

bool decodeScriptLump(const Bytes& lump, std::map<int, Bytes>& scripts, std::string& why) {
    ArchiveContents inner = readArchive(lump);
    for (const ReadEntry& e : inner.entries) {
        const std::string& n = e.name;
        std::size_t dot = n.find('.');
        bool digits = dot != std::string::npos && dot > 0 && dot <= 5;
        for (std::size_t k = 0; digits && k < dot; ++k) digits = n[k] >= '0' && n[k] <= '9';
        // The digit check stands first, so std::stoi sees one to five digits and cannot overflow.
        // "07.VKX" and "32768.VKX" are both refused.
        if (!digits || n.substr(dot) != ".VKX" || (dot > 1 && n[0] == '0') || std::stoi(n.substr(0, dot)) > 32767) {
            why = "entry \"" + escapedLumpName(n) + "\" is not a script (n.VKX)";
            return false;
        }
        scripts[std::stoi(n.substr(0, dot))] = e.data;
    }
    // Tested after the loop, so the scripts read before the damage are kept.
    if (!inner.complete) {
        why = inner.stopReason;
        return false;
    }
    return true;
}

}  // namespace qx::authoring
