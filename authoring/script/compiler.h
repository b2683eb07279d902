// The script language: a small readable language compiled to the player's code trees.
//
//     # comments run to the end of the line
//     const STEPS = 3
//     global metMayor = 10            # a named global variable (0..1024)
//     script 5 walkAbout(who) {       # script number, name, arguments
//         local i
//         for i = 1 to STEPS { stepHero(0, 1, 1); awaitHeroStop(0) }
//         if who == 2 and metMayor { queueTextBox(box.mayor) } else { return -1 }
//         return 0
//     }
//
// See docs/scripting.md for the whole language.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lumps/archive.h"
#include "script/bytecode.h"

namespace qx::authoring {

struct ScriptSource {
    std::string name;  // as the messages name the file
    std::string text;
};

// Compiles all files together: scripts, globals and constants of one file are known in all.
// `predefined` are further constants (dotted names such as "tag.doorOpen" given by the builder).
// Scripts go into `out` by number (as script files); each mistake is appended as
// "file:line:column: reason". False when there was any. The first mistake in a declaration stops
// what depends on it: the scripts that use a name whose declaration is wrong are not compiled, and
// a block without its '}' ends where the next declaration begins.
// `names`, when given, receives each script's name and number. A dotted name under one of
// `uncheckedPrefixes` ("box.") that `predefined` lacks is not reported (the builder could not read
// all of them), but the script that uses it is not compiled.
bool compileScripts(const std::vector<ScriptSource>& files, const std::map<std::string, int>& predefined,
                    std::map<int, Bytes>& out, std::vector<std::string>& errors,
                    std::map<std::string, int>* names = nullptr, const std::set<std::string>& uncheckedPrefixes = {});

// The source text of one compiled script, which compiles back to the same bytes. False with
// `error` set when the file is damaged.
bool disassembleScript(int number, const Bytes& file, std::string& text, std::string& error);

}  // namespace qx::authoring
