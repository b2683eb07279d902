/*
 * Turns a game file into a project directory by trial. Each round writes the project, loads and
 * builds it again, and compares every lump with the game's; what does not build or does not match
 * is set aside in WriteOptions for the next round. unbuildGame drives the rounds, and Written lets
 * a later one skip files whose bytes have not changed. All of it happens in the directory of a
 * ProjectBeside, whose make() must come before the first write and whose place() comes last. The
 * Report gathers notes on the way and takes its verdict from the last rebuild.
 */
#include "unbuild/unbuild.h"

#include <filesystem>
#include <map>
#include <set>
#include <random>
#include <system_error>

#include "build/project.h"
#include "lumps/file_io.h"
#include "lumps/map_lumps.h"
#include "unbuild/writer.h"

namespace qx::unbuild {

namespace fs = std::filesystem;
using namespace qx::authoring;

namespace {

// blame looks up the first word of a message's field here. Maps are absent because blame sets them
// aside one by one, by number; a word that is not listed counts as not blamed.
const std::map<std::string, Part> kManifestParts = {
    {"general", Part::general},   {"tags", Part::tags},           {"stats", Part::stats},
    {"browse", Part::browse},     {"heroes", Part::heroes},       {"items", Part::items},
    {"attacks", Part::attacks},   {"enemies", Part::enemies},     {"formations", Part::formations},
    {"formationSets", Part::formationSets}, {"textBoxes", Part::textBoxes}, {"shops", Part::shops},
    {"vehicles", Part::vehicles}, {"tilesets", Part::tilesets},   {"backdrops", Part::backdrops},
    {"scripts", Part::scripts}};

// A name used twice (or missing where the list needs one) is refused by the builder: the later entry
// gets the name with "~" and its number, and the lump holding the names is kept as it is.
template <typename T, typename F>
void resolveClashes(std::vector<T>& list, F name, const std::string& what, std::size_t maxLength, bool needsName, Report& r) {
    // Holds the names the list starts with, so that a made-up name does not take one that a later
    // entry still has. Only the keys matter.
    std::map<std::string, int> seen;
    for (std::size_t k = 0; k < list.size(); ++k) seen.insert({name(list[k]), static_cast<int>(k)});
    std::map<std::string, int> taken;
    for (std::size_t k = 0; k < list.size(); ++k) {
        // A reference into the model: the new name is what the writer sees later, in the list and
        // wherever the record is referred to by name.
        std::string& n = name(list[k]);
        if (n.empty() && !needsName) continue;
        // The first entry with a name keeps it; only later ones are renamed.
        if (!n.empty() && n.size() <= maxLength && !taken.count(n)) {
            taken[n] = static_cast<int>(k);
            continue;
        }
        const std::string old = n;
        std::string suffix = "~" + std::to_string(k);
        // The old name is cut so that the suffix still fits. With a limit of 8, a second "Potion"
        // at number 1 becomes "Potion~1", and an item 3 without a name becomes "item~3".
        std::string fresh = (old.empty() ? what : old).substr(0, maxLength - suffix.size()) + suffix;
        // If that is taken too, a counter goes in before the suffix, and the front is cut again to
        // stay within the limit: "Potion~1" becomes "Potio1~1", then "Potio2~1".
        for (int more = 1; taken.count(fresh) || seen.count(fresh); ++more)
            fresh = fresh.substr(0, maxLength - suffix.size() - std::to_string(more).size()) + std::to_string(more) + suffix;
        r.notes.push_back(what + " " + std::to_string(k) + ": " +
                          (old.empty() ? "has no name" : old.size() > maxLength ? "the name \"" + old + "\" is too long for the manifest"
                                                                                : "the name \"" + old + "\" is used before") +
                          "; written as \"" + fresh + "\" (its lump is kept as it is)");
        n = fresh;
        taken[n] = static_cast<int>(k);
    }
}

// What a builder message is about: the part of the manifest, or one map.
bool blame(const std::string& message, WriteOptions& o) {
    // Messages have the form "file: field...". The result tells the caller whether the message led
    // to something to set aside; for a part it is true only the first time, so a part that is
    // already a placeholder counts as no progress.
    std::size_t colon = message.find(": ");
    if (colon == std::string::npos) return false;
    std::string file = message.substr(0, colon);
    // The file may carry a position after a colon of its own, as in "maps/07-cave.json:5", which
    // is cut off here.
    if (std::size_t c = file.find(':'); c != std::string::npos) file = file.substr(0, c);
    // "maps/" takes five characters, so the number starts at index 5: "maps/07-cave.json" gives 7,
    // as stoi stops at the dash. This relies on writeWorld putting the map's number first in the
    // file name.
    auto mapNumber = [](const std::string& s) { return s.size() >= 7 && s[5] >= '0' && s[5] <= '9' ? std::stoi(s.substr(5)) : -1; };
    if (file.rfind("maps/", 0) == 0) {
        int n = mapNumber(file);
        if (n < 0) return false;
        o.placeholderMaps.insert(n);
        return true;
    }
    if (file.rfind("scripts/", 0) == 0) return o.placeholders.insert(Part::scripts).second;
    std::string field = message.substr(colon + 2);
    std::size_t end = field.find_first_of(".[:");
    // The key ends at the first dot, bracket or colon, so "heroes[3].name" gives "heroes". Without
    // one of these the whole field is the key.
    std::string key = field.substr(0, end);
    // A single map can be blamed through its index: "maps[12].links" sets aside map 12 and leaves
    // the others readable.
    if (key == "maps" && end != std::string::npos && field[end] == '[') {
        o.placeholderMaps.insert(std::stoi(field.substr(end + 1)));
        return true;
    }
    if (field.rfind("map ", 0) == 0) {
        o.placeholderMaps.insert(std::atoi(field.c_str() + 4));
        return true;
    }
    auto it = kManifestParts.find(key);
    if (it == kManifestParts.end()) return false;
    return o.placeholders.insert(it->second).second;
}

// The project is written into a directory of its own that is renamed into place once whole, so its
// files need no replacement of their own (which would look through the directory for each one).
bool writeProjectFile(const std::string& path, const Bytes& bytes, Errors& errors) {
    std::string why;
    if (writeNewFile(path, bytes, why)) return true;
    errors.add(path, "", "cannot be written: " + why);
    return false;
}

// What an earlier attempt wrote: each file with its bytes, and the pictures.
struct Written {
    std::map<std::string, Bytes> files;
    // Names only: pictures are written again on each attempt, so there are no bytes to compare,
    // but stale ones must still be found and removed.
    std::set<std::string> images;
};

// Writes the project's files, removing those of an earlier attempt that are no longer part of it. A
// file that an earlier attempt wrote with the same bytes is left as it is, so that each attempt
// costs what changed, not the whole project again.
bool writeFiles(const std::string& dir, const ProjectFiles& p, Written& written, std::string& error) {
    // Gathered apart from written, which is still needed for comparing and for the clean-up, and
    // which is replaced only when everything was written.
    Written now;
    auto ensureDir = [&](const std::string& rel) {
        std::error_code ec;
        // create_directories returns false for a directory that is already there, so success is
        // read from the error code.
        fs::create_directories(fs::path(dir) / fs::path(rel).parent_path(), ec);
        return !ec;
    };
    Errors errors;
    for (const auto& [rel, bytes] : p.files) {
        auto before = written.files.find(rel);
        if (before == written.files.end() || before->second != bytes)
            if (!ensureDir(rel) || !writeProjectFile(dir + "/" + rel, bytes, errors)) break;
        now.files[rel] = bytes;
    }
    for (const auto& [rel, img] : p.images) {
        // An error from the files above ends this loop at its first picture. That earlier message
        // is then kept, since only the first one is passed on.
        if (!errors.ok() || !ensureDir(rel) || !build::writePng(dir + "/" + rel, img)) {
            if (errors.ok()) errors.add(dir + "/" + rel, "", "cannot be written");
            break;
        }
        now.images.insert(rel);
    }
    std::string toml = tomlText(p.manifest);
    // The manifest is written on each attempt and not entered in written, so the clean-up below
    // leaves it alone.
    if (errors.ok()) writeProjectFile(dir + "/game.toml", Bytes(toml.begin(), toml.end()), errors);
    if (!errors.ok()) {
        error = errors.messages.front();
        return false;
    }
    std::error_code ec;
    // Names can change between attempts: when map 3 becomes a placeholder, "maps/03-cave.json"
    // gives way to "maps/03-placeholder.json", and the old file must go. Both new lists are
    // checked because a path may have changed from file to picture.
    for (const auto& [old, bytes] : written.files)
        if (!now.files.count(old) && !now.images.count(old)) fs::remove(fs::path(dir) / old, ec);
    for (const std::string& old : written.images)
        if (!now.files.count(old) && !now.images.count(old)) fs::remove(fs::path(dir) / old, ec);
    written = std::move(now);
    return true;
}

// The project's directory while it is written: a fresh one beside outDir, renamed to outDir once
// the project is whole, so that a full disk or a failed write leaves no partial project. Unless it
// got there, it goes with everything in it, and so do the parents made for it; the error then names
// outDir, not the directory beside it.
struct ProjectBeside {
    std::string target, dir;
    // The caller's own string, so that the destructor can still correct the message after the
    // return. It must outlive this object.
    std::string& error;
    std::vector<fs::path> madeParents;  // deepest first
    bool placed = false;

    ProjectBeside(const std::string& outDir, std::string& e) : error(e) {
        fs::path t = fs::path(outDir).lexically_normal();
        // "games/out/" has an empty last component. Dropping it gives "games/out", from which
        // make() can take a name and a parent.
        if (!t.has_filename() && t.has_parent_path()) t = t.parent_path();
        std::error_code ec;
        // A link to an empty directory stays: the project goes where it points.
        if (fs::is_symlink(t, ec)) {
            const fs::path real = fs::canonical(t, ec);
            if (!ec) t = real;
        }
        target = t.string();
    }

    bool make() {
        fs::path parent = fs::path(target).parent_path();
        // A bare name such as "out" has no parent path; its parent is the current directory.
        if (parent.empty()) parent = ".";
        std::error_code ec;
        // Missing parents are noted before they are made, since afterwards they could not be told
        // from those that were there. For "a/b/out" with neither present, the list is "a/b", then
        // "a".
        for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
            madeParents.push_back(p);
            // A root is its own parent, and the walk would not end there otherwise.
            if (p == p.parent_path()) break;
        }
        // False without an error code only means that the parent was already there.
        if (!fs::create_directories(parent, ec) && ec) {
            error = target + ": cannot be made (" + ec.message() + ")";
            return false;
        }
        std::random_device rd;
        const std::string start = (parent / ("." + fs::path(target).filename().string() + ".unbuild-")).string();
        // Only a directory that this call itself made becomes dir, because the destructor deletes
        // dir with all its contents. When the name is taken, another random one is tried, up to
        // 100 times.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = start;
            for (int k = 0; k < 8; ++k) name += "abcdefghijklmnopqrstuvwxyz0123456789"[rd() % 36];
            if (fs::create_directory(name, ec)) {
                dir = name;
                return true;
            }
            // Any other error, such as missing permission, would hit every name alike, so there is
            // no point in going on.
            if (ec && ec != std::errc::file_exists) break;
        }
        error = target + ": cannot be made (" + (ec ? ec.message() : std::string("no free name beside it")) + ")";
        return false;
    }

    bool place() {
        std::error_code ec;
        // The target is absent or an empty directory, as unbuildGame checked; a POSIX rename
        // replaces an empty directory. Source and target share a parent directory, so that no
        // copying between file systems is needed.
        fs::rename(dir, target, ec);
        if (ec) {
            error = target + ": the project cannot be put in place (" + ec.message() + ")";
            return false;
        }
        placed = true;
        return true;
    }

    ~ProjectBeside() {
        if (placed) return;
        std::error_code ec;
        // dir is empty when make() failed before it had a directory; there is then nothing to
        // delete or to replace in the message.
        if (!dir.empty()) {
            fs::remove_all(dir, ec);
            // Each search goes on behind the text just put in, so the replacement is not scanned
            // again.
            for (std::size_t at = error.find(dir); at != std::string::npos; at = error.find(dir, at + target.size()))
                error.replace(at, dir.size(), target);
        }
        // remove takes a directory only when it is empty, so a parent that something else has
        // begun to use stays. The inner ones come first, or the outer ones would not be empty.
        for (const fs::path& p : madeParents) fs::remove(p, ec);
    }
};

struct Attempt {
    // True only when the project was both loaded and built without errors; rebuilt means something
    // only then.
    bool loaded = false;
    std::vector<std::string> messages;
    Archive rebuilt;
};

Attempt rebuild(const std::string& dir, const Model& m) {
    Attempt a;
    GameFile game;
    a.loaded = build::loadProject(dir, game, a.messages, m.archinym);
    if (!a.loaded) return a;
    Errors errors;
    a.rebuilt = game.build(errors);
    // Build errors join the loader's messages, so that blame sees both kinds in one list.
    for (const auto& e : errors.messages) a.messages.push_back(e);
    a.loaded = errors.ok();
    return a;
}

// A list longer than the manifest takes would not build, nor would its numbered placeholders: the
// list is left out and its lumps are kept whole, without a readable file per record.
void keepOverlongLists(Model& m, WriteOptions& o, std::map<std::string, std::string>& why, Report& r) {
    GameFile& g = m.game;
    // Does nothing up to and including the limit: 60 heroes still go into the manifest, 61 are
    // kept as lumps. The list is cleared last, after its lumps have been marked.
    auto keep = [&](Part part, std::size_t count, std::size_t most, std::vector<std::string> lumps, auto clear) {
        if (count <= most) return;
        std::string names;
        // Only lumps that the game has are marked, and one already kept, for damage say, retains
        // its earlier reason.
        for (const std::string& l : lumps)
            if (m.lump(l) && o.kept.insert(l).second) {
                why[l] = partName(part) + ": " + std::to_string(count) + " records, more than the manifest takes (" + std::to_string(most) + ")";
                names += (names.empty() ? "" : ", ") + escapedLumpName(l);
            }
        r.notes.push_back(partName(part) + ": " + std::to_string(count) + " records, more than the manifest takes (" +
                          std::to_string(most) + "); the list is left out and its lumps are kept as they are" +
                          (names.empty() ? "" : ": " + names));
        clear();
    };
    keep(Part::heroes, g.heroes.size(), 60, {m.base("DT0")}, [&] { g.heroes.clear(); });
    keep(Part::items, g.items.size(), 255, {m.base("ITM")}, [&] { g.items.clear(); });
    keep(Part::attacks, g.attacks.size(), 1000, {m.base("DT6")}, [&] { g.attacks.clear(); });
    keep(Part::enemies, g.enemies.size(), 1000, {m.base("DT1")}, [&] { g.enemies.clear(); });
    keep(Part::formations, g.formations.size(), 1000, {m.base("FOR")}, [&] { g.formations.clear(); });
    keep(Part::formationSets, g.formationSets.size(), 255, {m.base("EFS")}, [&] { g.formationSets.clear(); });
    keep(Part::textBoxes, g.textBoxes.size(), 32767, {m.base("SAY")}, [&] { g.textBoxes.clear(); });
    keep(Part::shops, g.shops.size(), 100, {m.base("SHO"), m.base("STF")}, [&] { g.shops.clear(); });
    keep(Part::vehicles, g.vehicles.size(), 100, {m.base("VEH")}, [&] { g.vehicles.clear(); });
    keep(Part::tilesets, g.tilesets.size(), 255, {m.base("TIL"), m.base("TAP")}, [&] { g.tilesets.clear(), g.tileAnimations.clear(); });
    keep(Part::backdrops, g.backdrops.size(), 32767, {m.base("MXS")}, [&] { g.backdrops.clear(); });
    std::vector<std::string> mapLumps = {m.base("MAP"), m.base("MN"), m.base("DOX")};
    // Each map has six lumps of its own. With the list gone no map file would give them back, so
    // each must be named here; the work is spared when the list fits.
    if (g.maps.size() > 1000)
        for (std::size_t n = 0; n < g.maps.size(); ++n)
            for (const char* layer : {"T", "P", "E", "D", "L", "N"}) mapLumps.push_back(m.base(layer + mapSuffix(static_cast<int>(n))));
    keep(Part::maps, g.maps.size(), 1000, mapLumps, [&] { g.maps.clear(); });
    std::vector<std::string> songLumps;
    // Songs are keyed by number and may have gaps, so the last number plus one is what counts:
    // songs 0 and 1200 make 1201, over the limit although there are only two.
    const std::size_t songCount = g.songs.empty() ? 0 : static_cast<std::size_t>(g.songs.rbegin()->first) + 1;
    if (songCount > 1000)
        for (const auto& [k, bytes] : g.songs) songLumps.push_back(m.archinym + "." + std::to_string(k));
    keep(Part::songs, songCount, 1000, songLumps, [&] { g.songs.clear(); });
}

// The name is compared as it stands, so it must already be in upper case, as the names in kept
// are.
bool isSpriteLump(const Model& m, const std::string& upper) {
    if (upper == m.base("PAL")) return true;
    for (int k = 0; k < 7; ++k)
        if (upper == m.base("PT" + std::to_string(k))) return true;
    return false;
}

}  // namespace

// sameFile has a say only when identical is true.
std::string Report::text() const {
    std::string out;
    for (const auto& n : notes) out += "  " + n + "\n";
    out += "  " + std::to_string(readable) + " lump" + (readable == 1 ? "" : "s") + " given back from readable files\n";
    if (!kept.empty()) {
        out += "  " + std::to_string(kept.size()) + " kept as they are (in lumps/, packed back unchanged):\n";
        for (const auto& [name, why] : kept) out += "    " + name + ": " + why + "\n";
    }
    out += identical ? (sameFile ? "  building the project gives back the same game file\n"
                                 : "  building the project gives back every lump unchanged (in another order)\n")
                     : "  building the project does NOT give back the same game (see above)\n";
    return out;
}

// The report is reset only after the game was read and outDir was found usable; on an earlier
// failure the caller's report is left as it was.
bool unbuildGame(const std::string& gamePath, const std::string& outDir, Report& r, std::string& error) {
    Bytes bytes;
    Errors readErrors;
    if (!readWholeFile(gamePath, bytes, readErrors)) {
        error = readErrors.messages.empty() ? gamePath + ": cannot be read" : readErrors.messages.front();
        return false;
    }
    std::error_code ec;
    if (fs::exists(outDir, ec) && (!fs::is_directory(outDir, ec) || !fs::is_empty(outDir, ec))) {
        error = outDir + ": exists and is not an empty directory";
        return false;
    }
    // Written beside its place and renamed there once whole.
    ProjectBeside project(outDir, error);
    // From here on each return of false lets the destructor clear away the work directory and the
    // parents made for it.
    if (!project.make()) return false;
    const std::string& work = project.dir;
    // There is no failure to test for: what could not be read shows in the model's damaged,
    // undecoded and notes.
    Model m = readModel(bytes);
    r = Report{};
    r.complete = m.complete;
    r.notes = m.notes;
    if (m.lumps.empty()) r.notes.push_back("the game file holds no readable lump");

    // What is known before the first attempt. Both passes below start from a copy of it.
    WriteOptions base;
    for (const auto& [name, why] : m.damaged) r.notes.push_back(name + ": " + why);
    base.kept = m.undecoded;
    // Without a usable archinym every lump is kept raw and every list is written as a placeholder.
    if (!m.archinymUsable)
        for (const ArchiveEntry& e : m.lumps) base.kept.insert(upperCase(e.name));
    // Counts through the enum, so the parts must be numbered without gaps from 0 to sprites; one
    // added after sprites would be missed here and in the round loop.
    if (!m.archinymUsable)
        for (int p = 0; p <= static_cast<int>(Part::sprites); ++p) base.placeholders.insert(static_cast<Part>(p));
    auto& g = m.game;
    // Must run before the first writeProject, so that lists and references agree on the names.
    // Only items need a name; elsewhere an empty one stays empty.
    resolveClashes(g.heroes, [](HeroDef& h) -> std::string& { return h.name; }, "hero", 16, false, r);
    resolveClashes(g.items, [](ItemDef& i) -> std::string& { return i.name; }, "item", 8, true, r);
    resolveClashes(g.attacks, [](AttackDef& a) -> std::string& { return a.name; }, "attack", 10, false, r);
    resolveClashes(g.enemies, [](EnemyDef& e) -> std::string& { return e.name; }, "enemy", 52, false, r);
    resolveClashes(g.shops, [](ShopDef& s) -> std::string& { return s.name; }, "shop", 15, false, r);
    resolveClashes(g.maps, [](GameMap& mp) -> std::string& { return mp.name; }, "map", 39, false, r);
    std::map<std::string, std::string> why;  // kept lump -> reason
    for (const std::string& k : base.kept) why[k] = m.damaged.count(k) ? "damaged: " + m.damaged.at(k) : "not readable here";
    // Comes after the reasons are filled in, so that it adds to them and does not replace them. It
    // builds lump names from the archinym and so needs a usable one.
    if (m.archinymUsable) keepOverlongLists(m, base, why, r);
    const std::map<std::string, std::string> whyFirst = why;
    Written written;
    WriteOptions o;
    Attempt last;
    int songsAsNotation = 0;
    std::vector<std::string> songsCompiled;
    // The first pass lets the sprite files give back the sprite lumps. If one of those lumps still
    // had to be kept, a second pass starts over from base with sprites named by record.
    for (bool spriteFiles : {true, false}) {
        o = base;
        o.spriteFiles = spriteFiles;
        std::map<std::string, std::string> reasons = why;
        // Setting one part aside can bring out the next problem, so several rounds may be needed.
        // The limit ends a project that does not settle; the comparison at the end then reports
        // what still differs.
        for (int round = 0; round < 12; ++round) {
            ProjectFiles files = writeProject(m, o);
            if (!writeFiles(work, files, written, error)) return false;
            songsAsNotation = files.songsAsNotation;
            songsCompiled = files.songsCompiled;
            last = rebuild(work, m);
            if (!last.loaded) {
                bool blamed = false;
                // blame stands first so that it runs for every message; the other way round, the
                // first hit would skip the rest.
                for (const auto& msg : last.messages) blamed = blame(msg, o) || blamed;
                if (!blamed) {
                    // No message pointed anywhere, so every part becomes a placeholder. Parts 0 to
                    // sprites number one more than the value of sprites; once that many are set,
                    // nothing is left to give up.
                    if (o.placeholders.size() > static_cast<std::size_t>(Part::sprites)) break;
                    for (int p = 0; p <= static_cast<int>(Part::sprites); ++p) o.placeholders.insert(static_cast<Part>(p));
                }
                continue;
            }
            // Every lump the readable form does not give back is kept as it is.
            bool more = false;
            for (const ArchiveEntry& e : m.lumps) {
                const std::string upper = upperCase(e.name);
                // Kept lumps are not compared here; the final comparison covers them as well.
                if (o.kept.count(upper)) continue;
                const ArchiveEntry* again = last.rebuilt.find(upper);
                if (again && again->data == e.data) continue;
                o.kept.insert(upper);
                // The order of the cases matters: a bad name comes first, as it stands in the way
                // even of the raw copy, and the last case reads again, which must not be null.
                reasons[upper] = !lumpNameProblem(upper).empty() ? "cannot be kept: its name " + escapedLumpName(upper) + " has " + lumpNameProblem(upper)
                                 : !again                       ? "the builder does not write this lump"
                                        : "the readable form does not give back its bytes (" + std::to_string(e.data.size()) +
                                              " bytes, rebuilt " + std::to_string(again->data.size()) + ")";
                more = true;
            }
            // Lumps the builder adds of its own (defaults) are left out.
            for (const ArchiveEntry& e : last.rebuilt.entries)
                if (!m.lump(e.name) && o.omitted.insert(e.name).second) more = true;
            // A round without changes means that the project on disk, the options and the last
            // rebuild all belong together.
            if (!more) break;
        }
        why = reasons;
        bool spritesKept = false;
        // A sprite lump that could not be decoded does not count, since it is kept in either pass.
        for (const auto& k : o.kept)
            if (isSpriteLump(m, k) && !m.undecoded.count(k)) spritesKept = true;
        // A second pass is worth its cost only if the first one built and still had to keep a
        // decoded sprite lump.
        if (!spriteFiles || !spritesKept || !last.loaded) break;
        // Drops the reasons of the abandoned pass, which may name lumps that the next pass gives
        // back.
        why = whyFirst;
    }
    if (!last.loaded) {
        error = "the project written does not build: " + (last.messages.empty() ? std::string("no reason given") : last.messages.front());
        return false;
    }
    if (songsAsNotation > 0 || !songsCompiled.empty())
        r.notes.push_back("songs: " + std::to_string(songsAsNotation) + " written as notation (.song), " +
                          std::to_string(songsCompiled.size()) + " as compiled song files (.bin)");
    for (const std::string& s : songsCompiled) r.notes.push_back(s + "; written as its compiled .bin file");
    if (!o.spriteFiles) r.notes.push_back("sprite pictures are named by record (their PNG files in sprites/ are for viewing)");
    // Only parts that the rounds gave up are noted, not those that were placeholders from the
    // start.
    for (Part p : o.placeholders)
        if (!base.placeholders.count(p)) r.notes.push_back(partName(p) + ": the readable form does not build; the list keeps only its numbering");
    if (!o.omitted.empty()) {
        std::string names;
        for (const std::string& n : o.omitted) names += (names.empty() ? "" : ", ") + n;
        r.notes.push_back("left out of the rebuilt game, which the builder would add but the game does not have: " + names);
    }
    for (int k : o.placeholderMaps) r.notes.push_back("map " + std::to_string(k) + ": the readable form does not build; its lumps are kept");

    // The result.
    r.identical = true;
    // Compares all lumps once more, kept ones included, because the rounds skip those and may have
    // stopped at their limit.
    for (const ArchiveEntry& e : m.lumps) {
        const std::string upper = upperCase(e.name);
        const ArchiveEntry* again = last.rebuilt.find(upper);
        if (!again || again->data != e.data) {
            r.identical = false;
            r.notes.push_back(upper + ": the rebuilt lump differs");
        }
        if (o.kept.count(upper)) r.kept.push_back({upper, why.count(upper) ? why[upper] : "kept"});
        else ++r.readable;
    }
    std::string added;
    int addedCount = 0;
    for (const ArchiveEntry& e : last.rebuilt.entries)
        if (!m.lump(upperCase(e.name))) {
            // A lump too many spoils the result as much as one that differs.
            r.identical = false;
            added += (added.empty() ? "" : ", ") + e.name;
            ++addedCount;
        }
    if (addedCount > 0)
        r.notes.push_back("the rebuilt game has " + std::to_string(addedCount) + (addedCount == 1 ? " lump" : " lumps") +
                          " that the game lacks (the builder's defaults): " + added);
    // Lumps are compared by name, so the same lumps in another order are identical but not the
    // same file. An incompletely read game cannot claim either file's sameness, so the rebuilt
    // archive is not even serialized then.
    r.sameFile = r.identical && m.complete && last.rebuilt.serialize() == bytes;
    const std::string text = r.text();
    Errors errors;
    // Written into the work directory, so that the report arrives with the project in the one
    // rename.
    if (!writeWholeFile(work + "/unbuild-report.txt", Bytes(text.begin(), text.end()), errors)) {
        error = errors.messages.empty() ? work + "/unbuild-report.txt: cannot be written" : errors.messages.front();
        return false;
    }
    return project.place();
}

}  // namespace qx::unbuild
