// The whole-game sections of the manifest (general settings, names, songs, scripts, kept lumps) and the
// project as a whole.
#include "unbuild/writer.h"

#include "music/song_reader.h"
#include "script/compiler.h"

namespace qx::unbuild {

using namespace qx::authoring;

// Fills a ProjectFiles from the game model: each section writer adds its table to the manifest and
// puts the files or pictures that table names beside it, under the same relative path.
// writeProject, at the end, runs them in turn, after the names are collected and the primary
// palettes found, because sections write their references through those names. A part listed in
// the placeholders gets no readable settings here. Empty tables and default values are mostly left
// out, so a missing key stands for the default.
build::Image paletteImage(const MasterPalette& pal);
build::Image fontImage(const Font& f);

namespace {

void writeGeneral(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p) {
    const GeneralSettings& g = m.game.general;
    OJ t = OJ::object();
    t["archinym"] = m.archinym;
    p.images["pictures/palette.png"] = paletteImage(m.game.masterPalette);
    t["palette"] = "pictures/palette.png";
    p.images["pictures/font.png"] = fontImage(m.game.font);
    t["font"] = "pictures/font.png";
    // The archinym, palette and font above are written even when the general settings are a
    // placeholder, so the manifest has a general table either way.
    if (!o.placeholders.count(Part::general)) {
        if (g.startMap != 0) t["startMap"] = n.ref(Part::maps, g.startMap);
        // put drops zero and anything outside the range: a startX of -5 leaves no key.
        put(t, "startX", g.startX, 0, 32767);
        put(t, "startY", g.startY, 0, 32767);
        put(t, "startMoney", g.startMoney, 0, 32767);
        if (g.titleBackdrop != 0) t["titleBackdrop"] = g.titleBackdrop;
        // The music fields hold the song number plus one, with 0 for none: 1 refers to song 0.
        if (g.titleMusic > 0) t["titleMusic"] = n.ref(Part::songs, g.titleMusic - 1);
        if (g.victoryMusic > 0) t["victoryMusic"] = n.ref(Part::songs, g.victoryMusic - 1);
        put(t, "newGameScript", g.newGameScript, 0, 32767);
        put(t, "gameOverScript", g.gameOverScript, 0, 32767);
        put(t, "loadGameScript", g.loadGameScript, 0, 32767);
        // A name's position is its bit number, so the order must not change. Bits from 11 up have
        // no name and are written as numbers: 0x0805 gives readyStopsInLists, levelUpKeepsHp and
        // 11.
        static const char* const kOptions[] = {"readyStopsInLists", "showFollowers", "levelUpKeepsHp", "levelUpKeepsMp",
                                               "healNoRevive", "teamMenu", "hideReadyMeters", "hideHealthMeters",
                                               "noDebugKeys", "levelUpBug", "rerunScripts"};
        OJ bits = OJ::array();
        for (int b = 0; b < 16; ++b)
            if ((g.optionBits >> b) & 1) bits.push_back(b < 11 ? OJ(kOptions[b]) : OJ(b));
        if (!bits.empty()) t["optionBits"] = bits;
    }
    p.manifest["general"] = t;
}

void writeNames(const Model& m, const WriteOptions& o, const Names& n, ProjectFiles& p) {
    const auto& g = m.game;
    if (g.browse && !o.placeholders.count(Part::browse))
        p.manifest["browse"] = OJ{{"title", g.browse->title}, {"description", g.browse->description}};
    if (g.statNames && !o.placeholders.count(Part::stats)) {
        OJ names = OJ::array();
        // Entries 0 to 31 form the list; entry 32 is the money name and has its own key.
        for (std::size_t k = 0; k < 32; ++k) names.push_back(g.statNames->names[k]);
        p.manifest["stats"] = OJ{{"names", names}, {"money", g.statNames->names[32]}};
    }
    OJ tags = OJ::object();
    for (std::size_t t = 0; t < n.tags.size(); ++t)
        if (!n.tags[t].empty() && n.tags[t].size() <= 20) tags[n.tags[t]] = static_cast<int>(t);
    if (!tags.empty()) p.manifest["tags"] = tags;
}

// Songs go in as notation when it compiles back to the very bytes; otherwise as the game stores
// them, for the builder packs a .bin song file unchanged.
void writeSongs(const Model& m, ProjectFiles& p) {
    const auto& songs = m.game.songs;
    // The loop bound below reads the last key, which an empty map does not have.
    if (songs.empty()) return;
    OJ list = OJ::array();
    // An entry's place in the list is its song number, so gaps must be filled. Songs 0 and 2 alone
    // give three entries, the middle one an empty song-1.bin.
    for (int k = 0; k <= songs.rbegin()->first; ++k) {
        const std::string base = "music/song-" + std::to_string(k);
        auto it = songs.find(k);
        std::string text, why = "the game has no such song";
        if (it != songs.end() && songAsNotation(it->second, text, why)) {
            p.files[base + ".song"].assign(text.begin(), text.end());
            list.push_back(OJ{{"file", base + ".song"}});
            ++p.songsAsNotation;
            continue;
        }
        p.files[base + ".bin"] = it == songs.end() ? Bytes{} : it->second;
        list.push_back(OJ{{"file", base + ".bin"}});
        // Gaps are not reported, only songs the game has that could not go in as notation.
        if (it != songs.end()) p.songsCompiled.push_back("song " + std::to_string(k) + ": " + why);
    }
    p.manifest["songs"] = list;
}

bool writeScripts(const Model& m, const WriteOptions& o, ProjectFiles& p) {
    if (m.game.scripts.empty() || o.placeholders.count(Part::scripts)) return true;
    std::string all;
    for (const auto& [number, code] : m.game.scripts) {
        std::string text, error;
        // One script that fails gives up the whole section. The project is touched only after the
        // loop, so no partial script file is left behind.
        if (!disassembleScript(number, code, text, error)) return false;
        all += (all.empty() ? "" : "\n") + text;
    }
    p.files["scripts/scripts.qs"].assign(all.begin(), all.end());
    p.manifest["scripts"] = OJ{{"files", OJ::array({"scripts/scripts.qs"})}};
    return true;
}

void writeKept(const Model& m, const WriteOptions& o, ProjectFiles& p) {
    OJ list = OJ::array();
    const std::string prefix = m.archinym + ".";
    // Lumps of the archinym are named by extension, so that they follow a changed archinym; bytes
    // the manifest's text cannot hold as they are are escaped.
    auto manifestName = [&](const std::string& upper) {
        // The match includes the dot but the cut does not: with archinym DEMO, DEMO.GEN becomes
        // .GEN, while DEMO2.GEN stays whole.
        return escapedLumpName(upper.compare(0, prefix.size(), prefix) == 0 && m.archinymUsable ? upper.substr(m.archinym.size()) : upper);
    };
    for (const ArchiveEntry& e : m.lumps) {
        const std::string upper = upperCase(e.name);
        // A name the builder refuses (a "\\" in it, say) is never made into a file name either.
        if (!o.kept.count(upper) || !lumpNameProblem(upper).empty()) continue;
        const std::string file = "lumps/" + lumpFileName(upper);
        p.files[file] = e.data;
        list.push_back(OJ{{"name", manifestName(upper)}, {"file", file}});
    }
    // Omitted lumps have no data to pack, so their entries carry a flag in place of a file.
    for (const std::string& upper : o.omitted) list.push_back(OJ{{"name", manifestName(upper)}, {"omit", true}});
    if (!list.empty()) p.manifest["lumps"] = list;
}

}  // namespace

ProjectFiles writeProject(const Model& m, const WriteOptions& o) {
    ProjectFiles p;
    Names n = collectNames(m, o);
    findPrimaryPalettes(m, p);
    writeGeneral(m, o, n, p);
    writeNames(m, o, n, p);
    writeSongs(m, p);
    writeWorld(m, o, n, p);
    writeRecords(m, o, n, p);
    writeTextBoxes(m, o, n, p);
    if (!writeScripts(m, o, p)) {
        WriteOptions again = o;
        again.placeholders.insert(Part::scripts);
        writeScripts(m, again, p);
    }
    writeKept(m, o, p);
    return p;
}

}  // namespace qx::unbuild
