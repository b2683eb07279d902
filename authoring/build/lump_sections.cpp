// [[lumps]]: lumps packed into the game file exactly as they are in a file of the project, in place of
// the lump the builder would make of that name (or added after the others).
#include <fstream>
#include <iterator>

#include "build/sections.h"

namespace qx::build {

void readLumps(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "lumps", 100000, [&](FieldReader& r, int) {
        std::string name = r.text("name", 12);
        auto file = r.optText("file");
        if (name.empty()) r.error("name", "missing (the lump's name, or \".EXT\" for the archinym's own EXT)");
        if (!file) r.error("file", "missing (the file holding the lump's bytes)");
        if (name.empty() || !file) return;
        const std::string full = name[0] == '.' ? c.game.archinym + name : name;
        if (std::string why = authoring::lumpNameProblem(full); !why.empty()) {
            r.error("name", "\"" + full + "\": " + why);
            return;
        }
        std::ifstream in(c.fullPath(*file), std::ios::binary);
        if (!in) {
            r.error("file", "missing lump file " + *file);
            return;
        }
        authoring::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        c.game.extraLumps.emplace_back(name, std::move(bytes));
    });
}

}  // namespace qx::build
