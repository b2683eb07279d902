// The player's settings file: the window, the sound and the input mapping, kept between runs in
// $XDG_CONFIG_HOME/quendrix/settings.toml (else ~/.config/quendrix/settings.toml). The command
// line overrides any of them for one run.
#pragma once

#include <string>
#include <vector>

#include "platform/mapping.h"

namespace qx {

struct RunOptions;

struct Settings {
    // [window]
    int scale = 3;            // 1..16
    bool aspect43 = false;    // the 4:3 picture of the original screen
    bool fullscreen = false;
    bool smooth = false;      // smooth scaling; sharp pixels when false
    bool frameRate = false;   // the frame-rate display in the corner
    bool pngScreenshots = false;  // F12 writes a PNG at the window's scale beside the game's own BMP
    // [audio]
    bool audio = true;        // false: no sound device is opened
    std::string chip;         // the FM chip (empty: the default)
    int volume = 100;         // output level in per cent, over the game's own 16 levels
    // [keys], [gamepad]
    InputMapping input = defaultInputMapping();
};

// Where the settings live: XDG_CONFIG_HOME (when it is an absolute path), else HOME + "/.config";
// empty when neither is known.
std::string defaultSettingsPath(const std::string& xdgConfigHome, const std::string& home);
// The user's own settings file: defaultSettingsPath of the environment, or on Windows
// %APPDATA%\quendrix\settings.toml. Empty when there is none to be had.
std::string userSettingsPath();

// Reads the file over the defaults in `s`. A missing file is no error (`exists` false). Anything
// that cannot be used (a file that does not parse, an unknown entry, a value out of range) leaves
// that setting as it was and adds a line to `notes` saying what was ignored; the result is false
// when there was any such note.
bool readSettings(const std::string& path, Settings& s, bool& exists, std::vector<std::string>& notes);
// The same from text (`source` names it in the notes).
bool parseSettings(const std::string& text, const std::string& source, Settings& s, std::vector<std::string>& notes);

// The whole file, with a comment before each setting.
std::string settingsText(const Settings& s);
// The settings written over the text of an existing file: values replaced where they stand, the
// player's comments, blank lines and order kept (the whole new file when the old one does not parse).
std::string settingsTextOver(const std::string& existing, const Settings& s);
// Writes the file atomically (over the existing file's own text, which keeps its comments), making
// its directory first. False with the reason.
bool writeSettings(const std::string& path, const Settings& s, std::string& error);

// The options of a run before the command line is read over them: the settings' window, sound
// and input, and the frame-rate display.
void optionsFromSettings(const Settings& s, RunOptions& o);

// What a window run keeps: true, with `s` brought up to date, when the file is to be written
// because it is missing or because fullscreen was switched to other than it says. A file with
// entries that could not be read (`clean` false) is never written over.
bool settingsToKeep(Settings& s, bool exists, bool clean, bool fullscreenSwitched, bool fullscreen);

// A TOML string of the text, quotes and backslashes escaped.
std::string tomlQuoted(const std::string& s);

// The name of what a key gives, as the file writes it: a key name of the input files ("ENTER"),
// an action ("fast") or "none"; and back (false for a name that is neither).
std::string targetName(const Target& t);
bool targetFromName(const std::string& name, Target& t);

}  // namespace qx
