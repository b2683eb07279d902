/*
 * Turns a project directory into a game file. buildProject calls buildGameBytes, which calls
 * loadProject and serializes the result; the bytes reach the disk only after that succeeded.
 * loadProject gathers mistakes in one Diagnostics, shared through BuildContext, so that a single
 * run can report many. Its order matters: dialogue files are loaded first, then names are
 * collected, then the sections are read against those names, and links between maps are checked
 * last.
 */
#include "build/project.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "build/dialogue.h"
#include "build/sections.h"
#include "lumps/file_io.h"

namespace qx::build {

namespace fs = std::filesystem;

namespace {

// Drops characters an archinym may not hold and stops after eight kept ones: "out/my-game2.rpg"
// gives MYGAME2, "my long game.rpg" gives MYLONGGA. A stem with nothing usable gives GAME.
std::string archinymFrom(const std::string& outputPath) {
    std::string stem = fs::path(outputPath).stem().string();
    std::string out;
    for (char ch : stem)
        if (out.size() < 8 && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
            out += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    return out.empty() ? "GAME" : out;
}

// Door links name doors of their destination map: those must exist.
void checkLinks(BuildContext& c) {
    // Runs after readSections, since a link may lead to a map that comes later in the list.
    const auto& maps = c.game.maps;
    for (std::size_t m = 0; m < maps.size(); ++m)
        for (const auto& l : maps[m].doorLinks.links) {
            if (l.destinationMap < 0 || l.destinationMap >= static_cast<int>(maps.size())) continue;
            if (c.unreadMapFiles.count(l.destinationMap)) continue;  // its map file's mistake is reported
            const auto& doors = maps[static_cast<std::size_t>(l.destinationMap)].doors.doors;
            // A number inside the list is not enough: doors may have gaps, marked by exists being
            // false.
            if (l.destinationDoor < 0 || l.destinationDoor >= static_cast<int>(doors.size()) ||
                !doors[static_cast<std::size_t>(l.destinationDoor)].exists) {
                std::string path = "maps[" + std::to_string(m) + "].links";
                c.diag.add(c.manifest.file, c.manifest.posOf(path), path,
                           "a link leads to door " + std::to_string(l.destinationDoor) + " of map " +
                               std::to_string(l.destinationMap) + ", which that map does not have");
            }
        }
}

// Dialogue files: more text boxes, numbered after the manifest's in the order the files are named.
void readDialogueFiles(BuildContext& c, FieldReader& top) {
    const Json* v = top.get("dialogue");
    if (!v) return;
    std::vector<std::string> files;
    // One entry that is not a string refuses the whole list; an empty list passes and adds
    // nothing.
    if (v->is_string()) files.push_back(v->get<std::string>());
    else if (v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_string(); }))
        for (const Json& e : *v) files.push_back(e.get<std::string>());
    else top.error("dialogue", "a dialogue file, or a list of them, not " + kindName(*v));
    for (const std::string& f : files) {
        // A box with a mistake is still a box: the others may name it without a further message. Only a file
        // that cannot be read leaves the text boxes unknown, and so references to them unchecked.
        Document d;
        loadDialogueFile(c.fullPath(f), f, d, c.diag);
        if (d.root.is_object()) c.dialogues.push_back(std::move(d));
        else c.unknownNames.insert(RefKind::textBox);
    }
}

// readScripts needs c.names filled before this call, as scripts may use the manifest's names. The
// manifest's text boxes must come before those of the dialogue files, the order in which
// loadProject collected their names.
void readSections(BuildContext& c, FieldReader& top) {
    readPaletteAndFont(c, top);
    readNames(c, top);
    readScripts(c, top);  // first, so that anything may name a script
    readGeneral(c, top);
    readSongs(c, top);
    readPictures(c, top);
    readItems(c, top);
    readHeroes(c, top);
    readAttacks(c, top);
    readEnemies(c, top);
    readFormations(c, top);
    readTextBoxes(c, top);
    for (Document& d : c.dialogues) {
        FieldReader r(d, c.diag, d.root, "");
        readTextBoxes(c, r);
        r.finish();
    }
    readShops(c, top);
    readVehicles(c, top);
    readMaps(c, top);
    readLumps(c, top);
    top.finish();
}

}  // namespace

// Appends to messages and warnings without clearing them. game is assigned even when the result is
// false, so a caller must go by the return value.
bool loadProject(const std::string& projectDir, authoring::GameFile& game, std::vector<std::string>& messages,
                 const std::string& defaultArchinym, std::vector<std::string>* warnings) {
    Diagnostics diag;
    BuildContext c(diag);
    // Trailing slashes are cut below, but "/" alone stays.
    c.projectDir = projectDir;
    while (c.projectDir.size() > 1 && c.projectDir.back() == '/') c.projectDir.pop_back();
    const std::string toml = c.projectDir + "/game.toml", json = c.projectDir + "/game.json";
    bool hasToml = fs::exists(toml), hasJson = fs::exists(json);
    if (!fs::is_directory(c.projectDir)) {
        diag.add(projectDir, 0, "", "is not a project directory");
    } else if (hasToml && hasJson) {
        diag.add("game.toml", 0, "", "a project has one manifest: game.toml or game.json, not both");
    } else if (!hasToml && !hasJson) {
        diag.add(projectDir, 0, "", "has no manifest (game.toml or game.json)");
    } else if (loadDocument(hasToml ? toml : json, hasToml ? "game.toml" : "game.json", c.manifest, diag)) {
        FieldReader top(c.manifest, diag, c.manifest.root, "");
        // The archinym.
        c.game.archinym = defaultArchinym;
        if (const Json* g = c.manifest.root.is_object() && c.manifest.root.contains("general") ? &c.manifest.root["general"] : nullptr) {
            FieldReader gr(c.manifest, diag, *g, "general");
            if (auto a = gr.optText("archinym")) {
                // Stricter than archinymFrom, which converts: "MyGame" is refused here for its
                // small letters. After a refusal the default stays, but the error still makes the
                // load fail.
                bool ok = !a->empty() && a->size() <= 8;
                for (char ch : *a) ok = ok && ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_');
                if (ok) c.game.archinym = *a;
                else gr.error("archinym", "an archinym is 1 to 8 characters A-Z, 0-9 or _");
            }
        }
        readDialogueFiles(c, top);
        // Names first, so that anything may refer to anything.
        const std::vector<std::pair<RefKind, std::string>> lists = {
            {RefKind::hero, "heroes"}, {RefKind::item, "items"}, {RefKind::attack, "attacks"}, {RefKind::enemy, "enemies"},
            {RefKind::formation, "formations"}, {RefKind::formationSet, "formationSets"}, {RefKind::textBox, "textBoxes"},
            {RefKind::map, "maps"}, {RefKind::shop, "shops"}, {RefKind::vehicle, "vehicles"}, {RefKind::song, "songs"},
            {RefKind::backdrop, "backdrops"}, {RefKind::tileset, "tilesets"}};
        for (const auto& [kind, key] : lists)
            c.collectNames(kind, c.manifest.root.contains(key) ? &c.manifest.root[key] : nullptr, key);
        // Appended after the manifest's names: with one box in the manifest, the first dialogue
        // box is number 1.
        for (const Document& d : c.dialogues) c.appendNames(RefKind::textBox, &d.root.at("textBoxes"), "textBoxes", d);
        try {
            readSections(c, top);
        } catch (const std::exception& e) {
            // The readers test kinds before they convert; this only keeps an oversight from ending the program.
            diag.add(c.manifest.file, 0, "", std::string("cannot be read: ") + e.what());
        }
        if (c.game.maps.empty()) diag.add(c.manifest.file, 0, "maps", "a game needs at least one map");
        checkLinks(c);
        // The picture limits that scripts may give heroes: battle and walkabout sets.
        c.game.general.pictureLimit0 = static_cast<int>(c.game.sprites[0].size()) - 1;
        c.game.general.pictureLimit1 = static_cast<int>(c.game.sprites[4].size()) - 1;
        // The limit is the highest set number: 3 sets give 2. With no sets the subtraction gives
        // -1, which becomes 0.
        if (c.game.general.pictureLimit0 < 0) c.game.general.pictureLimit0 = 0;
        if (c.game.general.pictureLimit1 < 0) c.game.general.pictureLimit1 = 0;
        // The lump writers check what the manifest readers cannot see (such as clashing door links).
        if (diag.ok()) {
            // A trial build for its errors alone; the archive is dropped. It is skipped after
            // earlier mistakes, and its messages carry no line number.
            authoring::Errors errors;
            c.game.build(errors);
            for (const auto& m : errors.messages) diag.add(c.manifest.file, 0, "", m);
        }
    }
    game = std::move(c.game);
    messages.insert(messages.end(), diag.messages.begin(), diag.messages.end());
    if (warnings) warnings->insert(warnings->end(), diag.warnings.begin(), diag.warnings.end());
    return diag.ok();
}

bool buildGameBytes(const std::string& projectDir, const std::string& archinymSource, authoring::Bytes& bytes,
                    std::vector<std::string>& messages, std::vector<std::string>* warnings) {
    authoring::GameFile game;
    if (!loadProject(projectDir, game, messages, archinymFrom(archinymSource), warnings)) return false;
    authoring::Errors errors;
    // Builds again, this time for the archive. bytes is not touched unless this succeeds.
    authoring::Archive archive = game.build(errors);
    if (!errors.ok()) {
        messages.insert(messages.end(), errors.messages.begin(), errors.messages.end());
        return false;
    }
    bytes = archive.serialize();
    return true;
}

// outputPath serves twice: as the source of the default archinym and as the place to write.
bool buildProject(const std::string& projectDir, const std::string& outputPath, std::vector<std::string>& messages,
                  std::vector<std::string>* warnings) {
    authoring::Bytes bytes;
    if (!buildGameBytes(projectDir, outputPath, bytes, messages, warnings)) return false;
    // Under a new temporary name beside it, then renamed: a full disk never leaves a game cut short.
    std::string why;
    if (!authoring::writeFileReplacing(outputPath, bytes, why)) {
        messages.push_back(outputPath + ": cannot be written (" + why + ")");
        return false;
    }
    return true;
}

}  // namespace qx::build
