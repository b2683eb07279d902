// [scripts]: the project's script sources, compiled together into the script lump.
#include <fstream>
#include <set>
#include <sstream>

#include "build/sections.h"
#include "script/compiler.h"
#include "lumps/file_io.h"

namespace qx::build {

namespace {

// A name as a script writes it: blanks and dashes become underscores (box.elder_again).
std::string plainName(std::string name) {
    // Names that differ just in blanks, dashes and underscores end up the same: "old man" and
    // "old-man" both give old_man, and the one stored last keeps the key.
    for (char& ch : name)
        if (ch == ' ' || ch == '-') ch = '_';
    return name;
}

// NPC definitions by map: npc.MAP.NPC is the definition's number on that map.
void npcNames(const BuildContext& c, std::map<std::string, int>& out) {
    // Works on the raw manifest because scripts are compiled before readMaps has run. Entries of
    // an unexpected shape are passed over without a message.
    const Json& root = c.manifest.root;
    if (!root.is_object() || !root.contains("maps") || !root["maps"].is_array()) return;
    for (const Json& m : root["maps"]) {
        if (!m.is_object() || !m.contains("name") || !m["name"].is_string() || !m.contains("npcs") || !m["npcs"].is_array())
            continue;
        const std::string map = plainName(m["name"].get<std::string>());
        int d = 0;
        for (const Json& n : m["npcs"]) {
            if (n.is_object() && n.contains("name") && n["name"].is_string())
                out["npc." + map + "." + plainName(n["name"].get<std::string>())] = d;
            // Counts nameless and malformed entries too, so that the number stays the position in
            // the list. On map "Port Town" with a guard, an unnamed NPC and "old man",
            // npc.Port_Town.old_man is 2.
            ++d;
        }
    }
}

// The names a script may use for the things of the manifest: tag.NAME, map.NAME, box.NAME, ...
std::map<std::string, int> manifestNames(const BuildContext& c) {
    std::map<std::string, int> out;
    npcNames(c, out);
    for (const auto& [name, tag] : c.tagNames) out["tag." + name] = tag;
    const std::pair<RefKind, const char*> prefixes[] = {
        {RefKind::hero, "hero"},       {RefKind::item, "item"},       {RefKind::attack, "attack"},
        {RefKind::enemy, "enemy"},     {RefKind::formation, "formation"}, {RefKind::formationSet, "formationSet"},
        {RefKind::textBox, "box"},     {RefKind::map, "map"},         {RefKind::shop, "shop"},
        {RefKind::vehicle, "vehicle"}, {RefKind::song, "song"},       {RefKind::backdrop, "backdrop"},
        {RefKind::tileset, "tileset"}};
    for (const auto& [kind, prefix] : prefixes) {
        auto it = c.names.find(kind);
        // A kind for which no names were collected has no entry; c is const, so it is looked up
        // with find and not with [].
        if (it == c.names.end()) continue;
        for (const auto& [name, n] : it->second.byName) out[std::string(prefix) + "." + plainName(name)] = n;
    }
    return out;
}

}  // namespace

void readScripts(BuildContext& c, FieldReader& top) {
    const Json* section = top.get("scripts");
    if (section == nullptr) return;
    FieldReader r(c.manifest, c.diag, *section, "scripts");
    if (!section->is_object()) {
        r.error("", "must be a table with the list files");
        return;
    }
    std::vector<authoring::ScriptSource> sources;
    bool unreadable = false;
    if (const Json* files = c.list(r, "files", 1000)) {
        for (std::size_t k = 0; k < files->size(); ++k) {
            const Json& f = (*files)[k];
            if (!f.is_string()) {
                r.error("files", "entry " + std::to_string(k) + " must be a file name, not " + kindName(f));
                continue;
            }
            const std::string relative = f.get<std::string>();
            std::string text, why;
            if (!authoring::readRegularFile(c.fullPath(relative), authoring::kMaxTextFileBytes, text, why)) {
                r.error("files", c.projectNames("cannot read " + relative + ": " + why, relative));
                unreadable = true;
                continue;
            }
            sources.push_back({relative, std::move(text)});
        }
    }
    r.finish();
    std::vector<std::string> errors;
    // A source that could not be read leaves its scripts unknown: the manifest's references to scripts are not
    // checked then; text boxes of a dialogue file that could not be read, the same in the scripts.
    if (unreadable) c.unknownScripts = true;
    std::set<std::string> unchecked;
    if (c.unknownNames.count(RefKind::textBox)) unchecked.insert("box.");
    authoring::compileScripts(sources, manifestNames(c), c.game.scripts, errors, &c.scriptNames, unchecked);
    for (const std::string& e : errors) c.diag.messages.push_back(e);
}

}  // namespace qx::build
