// [[lumps]]: lumps packed into the game file exactly as they are in a file of the project, in place of
// the lump the builder would make of that name (or added after the others), and lumps left out.
#include <fstream>
#include <iterator>

#include "build/sections.h"

namespace qx::build {

void readLumps(BuildContext& c, FieldReader& top) {
    forEachEntry(c, top, "lumps", 100000, [&](FieldReader& r, int) {
        // Bytes a manifest cannot hold are written \xNN (no lump name holds a "\\").
        const std::string written = r.text("name", 48);
        std::string name, bad;
        if (!authoring::unescapedLumpName(written, name, bad)) {
            r.error("name", "\"" + written + "\": " + bad);
            return;
        }
        const bool omit = r.boolean("omit", false);
        auto file = r.optText("file");
        if (name.empty()) r.error("name", "missing (the lump's name, or \".EXT\" for the archinym's own EXT)");
        if (!file && !omit) r.error("file", "missing (the file holding the lump's bytes)");
        if (file && omit) r.error("omit", "a lump left out has no file");
        if (name.empty() || !file == !omit) return;
        const std::string full = name[0] == '.' ? c.game.archinym + name : name;
        if (std::string why = authoring::lumpNameProblem(full); !why.empty()) {
            r.error("name", "\"" + full + "\": " + why);
            return;
        }
        if (omit) {
            c.game.omittedLumps.push_back(name);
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
