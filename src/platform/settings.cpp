// Reading and writing the settings file.
#include "platform/settings.h"

#include <sstream>

#include <toml++/toml.h>

#include "platform/harness.h"
#include "platform/native_files.h"
#include "platform/opl_chips.h"
#include "platform/options.h"
#include "platform/safe_files.h"

namespace qx {

namespace {

// Reads settings from TOML text and writes them back as commented TOML. On the way in,
// readSettings loads the file and parseSettings walks its tables through a Reader, which stores a
// value only if its kind and range fit; a refused entry leaves what the caller already had and
// adds a note. On the way out, writeSettings builds the text from the existing file or from
// settingsText and replaces the file. targetName and targetFromName carry key targets between the
// two forms.
constexpr int kMaxScale = 16;
// 1 << 20 is 1048576 bytes, the limit for reading the file both at load and before a rewrite.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// Holds references only, so the source name and the notes must outlive it; parseSettings makes one
// for the length of a call.
struct Reader {
    const std::string& source;
    std::vector<std::string>& notes;

    void note(const toml::node& n, const std::string& what) {
        notes.push_back(source + ":" + std::to_string(n.source().begin.line) + ": " + what + "; ignored");
    }
    void flag(const toml::table& t, const char* table, const char* name, bool& out) {
        const toml::node* n = t.get(name);
        if (n == nullptr) return;
        // value<bool>() also converts from other kinds, so is_boolean() is what keeps fullscreen =
        // 1 from passing as true.
        if (auto v = n->value<bool>(); v && n->is_boolean()) out = *v;
        else note(*n, std::string(table) + "." + name + " must be true or false");
    }
    void number(const toml::table& t, const char* table, const char* name, int lo, int hi, int& out) {
        const toml::node* n = t.get(name);
        if (n == nullptr) return;
        const auto v = n->value<std::int64_t>();
        // The range is checked in 64 bits before the cast: 4294967298 would otherwise narrow to 2
        // and pass as a scale. is_integer() turns down 2.0, which value() would convert.
        if (n->is_integer() && v && *v >= lo && *v <= hi) out = static_cast<int>(*v);
        else note(*n, std::string(table) + "." + name + " must be a whole number " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    // An empty table name stands for the top level and leaves out the dot: "unknown setting
    // colour" there, "unknown setting window.colour" inside a table.
    void unknown(const toml::table& t, const char* table, std::initializer_list<const char*> known) {
        for (const auto& [k, n] : t) {
            bool found = false;
            for (const char* name : known) found = found || k.str() == name;
            if (!found) note(n, std::string("unknown setting ") + (*table ? std::string(table) + "." : "") + std::string(k.str()));
        }
    }
    // A table of physical name = what it gives; entries replace those of the same name.
    void targets(const toml::table& t, const char* table, std::vector<std::pair<std::string, Target>>& out) {
        for (const auto& [k, n] : t) {
            Target target;
            bool ok = false;
            if (auto text = n.value<std::string>(); text && n.is_string()) ok = targetFromName(*text, target);
            else if (auto code = n.value<std::int64_t>(); code && n.is_integer() && *code >= 1 && *code <= 127) {
                target.scanCode = static_cast<int>(*code);
                ok = true;
            }
            const std::string name(k.str());
            if (!ok) {
                note(n, std::string(table) + " \"" + name + "\" must be a key name, a scan code 1 to 127, an action or \"none\"");
                continue;
            }
            // "Alt+R" = "UP" is refused here, while "Alt+R" = "none" passes, since its target has
            // neither an action nor a scan code.
            if (name.rfind("Alt+", 0) == 0 && target.comfort == Comfort::None && target.scanCode != 0) {
                note(n, std::string(table) + " \"" + name + "\": a combination with Alt runs an action, it gives no key");
                continue;
            }
            bool replaced = false;
            // A name already present is overwritten in its place, so entries that the caller put
            // in `out` and the file does not name stay as they were.
            for (auto& [have, was] : out)
                if (have == name) {
                    was = target;
                    replaced = true;
                }
            if (!replaced) out.emplace_back(name, target);
        }
    }
};

}  // namespace

// Puts a backslash before each quote and backslash, as a TOML basic string needs: a\b becomes
// "a\\b".
std::string tomlQuoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

namespace {

const char* yesNo(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string defaultSettingsPath(const std::string& xdgConfigHome, const std::string& home) {
    // A relative XDG_CONFIG_HOME is passed over, as the XDG rules ask: "cfg" with home /home/u
    // gives /home/u/.config/quendrix/settings.toml. With neither usable the path is empty.
    if (!xdgConfigHome.empty() && xdgConfigHome[0] == '/') return xdgConfigHome + "/quendrix/settings.toml";
    if (!home.empty()) return home + "/.config/quendrix/settings.toml";
    return {};
}

std::string userSettingsPath() {
#ifdef _WIN32
    const std::string appData = environmentValue("APPDATA");
    return appData.empty() ? std::string() : appData + "\\quendrix\\settings.toml";
#else
    return defaultSettingsPath(environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"));
#endif
}

// An action takes precedence over a scan code, and a code without a name is written as its decimal
// number.
std::string targetName(const Target& t) {
    if (t.comfort != Comfort::None) return comfortName(t.comfort);
    if (t.scanCode == 0) return "none";
    const std::string name = keyNameFromCode(t.scanCode);
    return name.empty() ? std::to_string(t.scanCode) : name;
}

bool targetFromName(const std::string& name, Target& t) {
    // The reset comes first, so a failed lookup leaves an empty target and no remains of an
    // earlier one. Actions are tried before keys, so a name known to both would mean the action.
    t = Target{};
    if (name == "none") return true;
    if (const Comfort c = comfortFromName(name); c != Comfort::None) {
        t.comfort = c;
        return true;
    }
    const int code = keyCodeFromName(name);
    if (code < 1) return false;
    t.scanCode = code;
    return true;
}

// True means this call added no note, which is why the count is taken at the start: `notes` may
// already hold lines of the caller. After false, the settings that did fit are still stored in
// `s`, unless the text failed to parse, in which case `s` is untouched.
bool parseSettings(const std::string& text, const std::string& source, Settings& s, std::vector<std::string>& notes) {
    const std::size_t before = notes.size();
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        notes.push_back(source + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description()) +
                        "; the whole file is ignored");
        return false;
    }
    Reader r{source, notes};
    r.unknown(root, "", {"window", "audio", "keys", "gamepad"});
    // Null covers both a missing table and a value of another kind, but only the second is noted;
    // either way the settings of that table keep their values.
    auto table = [&](const toml::table& parent, const char* name) -> const toml::table* {
        const toml::node* n = parent.get(name);
        if (n == nullptr) return nullptr;
        if (!n->is_table()) {
            r.note(*n, std::string(name) + " must be a table");
            return nullptr;
        }
        return n->as_table();
    };
    if (const toml::table* w = table(root, "window")) {
        // A new setting needs its name in this list as well as a line that reads it, or it is
        // applied and still reported as unknown.
        r.unknown(*w, "window", {"scale", "aspect", "fullscreen", "smooth", "frame_rate", "png_screenshots"});
        r.number(*w, "window", "scale", 1, kMaxScale, s.scale);
        r.flag(*w, "window", "aspect", s.aspect43);
        r.flag(*w, "window", "fullscreen", s.fullscreen);
        r.flag(*w, "window", "smooth", s.smooth);
        r.flag(*w, "window", "frame_rate", s.frameRate);
        r.flag(*w, "window", "png_screenshots", s.pngScreenshots);
    }
    if (const toml::table* a = table(root, "audio")) {
        r.unknown(*a, "audio", {"enabled", "chip", "volume"});
        r.flag(*a, "audio", "enabled", s.audio);
        r.number(*a, "audio", "volume", 0, 100, s.volume);
        if (const toml::node* n = a->get("chip")) {
            bool known = false;
            const auto v = n->value<std::string>();
            if (v && n->is_string())
                for (const std::string& name : oplChipNames()) known = known || name == *v || v->empty();
            if (known) s.chip = *v;
            else r.note(*n, "audio.chip must be one of the chips emu, nuked, temu, woody");
        }
    }
    if (const toml::table* k = table(root, "keys")) r.targets(*k, "keys", s.input.keys);
    if (const toml::table* g = table(root, "gamepad")) {
        r.unknown(*g, "gamepad", {"enabled", "left_stick", "buttons"});
        r.flag(*g, "gamepad", "enabled", s.input.gamepads);
        if (const toml::node* n = g->get("left_stick")) {
            const auto v = n->value<std::string>();
            if (n->is_string() && v && (*v == "arrows" || *v == "none")) s.input.stickArrows = *v == "arrows";
            else r.note(*n, "gamepad.left_stick must be \"arrows\" or \"none\"");
        }
        if (const toml::table* b = table(*g, "buttons")) r.targets(*b, "gamepad.buttons", s.input.buttons);
    }
    return notes.size() == before;
}

bool readSettings(const std::string& path, Settings& s, bool& exists, std::vector<std::string>& notes) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readWholeFile(path, kMaxSettingsBytes, bytes, exists, error)) {
        notes.push_back(path + ": " + error + "; the defaults are used");
        return false;
    }
    // A missing file counts as success: `s` keeps the caller's values and `exists` tells the
    // caller there was none.
    if (!exists) return true;
    return parseSettings(std::string(bytes.begin(), bytes.end()), path, s, notes);
}

std::string settingsText(const Settings& s) {
    std::ostringstream o;
    // A setting and its comment, the comments in one column.
    auto line = [&](const std::string& setting, const char* comment) {
        // Pads to column 22: "scale = 3" has 9 characters and gets 13 spaces. The size test also
        // guards the unsigned subtraction, which would wrap for "png_screenshots = false" with its
        // 23; that one gets a single space.
        o << setting << std::string(setting.size() < 22 ? 22 - setting.size() : 1, ' ') << "# " << comment << '\n';
    };
    o << "# QUENDRIX settings. Options on the command line override them for one run (quendrix --help).\n"
         "\n[window]\n";
    line("scale = " + std::to_string(s.scale), "the window's size: 320 x 200 times this, 1 to 16");
    line(std::string("aspect = ") + yesNo(s.aspect43), "the 4:3 picture of the original screen (pixels 1.2 times as tall)");
    line(std::string("fullscreen = ") + yesNo(s.fullscreen), "Alt+Enter switches, and the choice is kept here");
    line(std::string("smooth = ") + yesNo(s.smooth), "smooth scaling instead of sharp pixels");
    line(std::string("frame_rate = ") + yesNo(s.frameRate), "frames per second in the corner (Alt+R switches)");
    line(std::string("png_screenshots = ") + yesNo(s.pngScreenshots), "F12 also writes a PNG at the window's scale");
    o << "\n[audio]\n";
    line(std::string("enabled = ") + yesNo(s.audio), "false: no sound device");
    line("chip = " + tomlQuoted(s.chip), "the emulated FM chip: emu, nuked, temu, woody (empty: emu)");
    line("volume = " + std::to_string(s.volume), "output level in per cent, over the game's own 16 levels");
    o << "\n# Physical keys by their names (\"W\", \"Keypad 8\", \"Right Ctrl\", \"PrintScreen\") = what they give:\n"
         "# a PC key as the input files name it (\"UP\", \"ENTER\", \"SPACE\"), a scan code 1 to 127, \"none\", or\n"
         "# an action of the player: \"fast\" (held: 3 times as fast), \"turbo\" (switch: 10 times), \"pause\",\n"
         "# \"step\" (one frame on while paused), \"frame-rate\", \"save-state\", \"load-state\", \"rewind\" (held),\n"
         "# \"state-slot-1\" to \"state-slot-9\". \"Alt+\" and a key runs an action with Alt held;\n"
         "# a plain key given an action no longer reaches the game. Keys not named keep the PC layout.\n"
         "[keys]\n";
    // Names are quoted because a bare TOML key cannot hold the space of "Keypad 8" or the plus of
    // "Alt+R".
    for (const auto& [name, target] : s.input.keys) o << tomlQuoted(name) << " = " << tomlQuoted(targetName(target)) << '\n';
    o << "# \"W\" = \"UP\"\n"
         "\n[gamepad]\n";
    line(std::string("enabled = ") + yesNo(s.input.gamepads), "gamepads give the keys below (and are not read as joysticks)");
    line("left_stick = " + tomlQuoted(s.input.stickArrows ? "arrows" : "none"), "\"arrows\" or \"none\"");
    // The plain gamepad settings have to be written before this header, since in TOML the lines
    // after a header belong to its table.
    o << "\n# Buttons by their names (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder,\n"
         "# rightshoulder, dpup, dpdown, dpleft, dpright) = what they give, as for the keys.\n"
         "[gamepad.buttons]\n";
    for (const auto& [name, target] : s.input.buttons) o << tomlQuoted(name) << " = " << tomlQuoted(targetName(target)) << '\n';
    return o.str();
}

// Overwrites these fields whatever they held, so command line options win only if they are applied
// after this call.
void optionsFromSettings(const Settings& s, RunOptions& o) {
    o.display.scale = s.scale;
    o.display.aspect43 = s.aspect43;
    o.display.fullscreen = s.fullscreen;
    o.display.smooth = s.smooth;
    o.display.audio = s.audio;
    o.display.volume = s.volume;
    o.display.pngScreenshots = s.pngScreenshots;
    o.display.input = s.input;
    o.opl = s.chip;
    o.showFrameRate = s.frameRate;
}

bool settingsToKeep(Settings& s, bool exists, bool clean, bool fullscreenSwitched, bool fullscreen) {
    if (!clean) return false;
    // Only a switch made during the run counts: a run whose fullscreen state differs from `s`
    // without a switch leaves the setting alone, and so does switching there and back. A missing
    // file is still reported as worth writing, with or without a change.
    const bool changed = fullscreenSwitched && fullscreen != s.fullscreen;
    if (changed) s.fullscreen = fullscreen;
    return changed || !exists;
}

bool writeSettings(const std::string& path, const Settings& s, std::string& error) {
    const std::size_t leaf = lastComponentStart(path);
    // A start of 0 ("a.toml") or 1 ("/a.toml") leaves no directory to make. For "cfg/a.toml" the
    // start is 4, and cutting one character earlier drops the separator and gives "cfg".
    if (leaf > 1 && !makeDirectories(path.substr(0, leaf - 1), error)) return false;
    std::vector<std::uint8_t> old;
    bool exists = false;
    std::string ignored;
    // The present file is read before it is replaced, so that its own text can be the base of the
    // new one; without it, settingsText supplies the whole text.
    const std::string text = readWholeFile(path, kMaxSettingsBytes, old, exists, ignored) && exists
                                 ? settingsTextOver(std::string(old.begin(), old.end()), s)
                                 : settingsText(s);
    return replaceFileSafely(path, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

}  // namespace qx
