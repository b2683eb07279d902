// Dialogue files: a game's text boxes written as text, one file of boxes.
//
//     # A comment.
//     [greeter]
//     Greeter: Welcome to Mossbrook!
//     Talk to folk with the Space bar.
//     @instead = { if = "tag:metGreeter", box = "greeter again" }
//
// A name in brackets at the start of a line begins a box; the lines after it are its text, as they
// stand (a leading "\" is dropped, so a text line may start with "#", "@" or "["); "@field = value"
// gives any other field of a manifest text box with a TOML value. Blank lines at the end of a box
// are not part of it.
#pragma once

#include <string>

#include "build/diagnostics.h"
#include "build/document.h"

namespace qx::build {

// Reads a dialogue file into a document whose root is { "textBoxes": [ ... ] }, each box a table as
// the manifest would give it, with the line of every box, text and field noted under the same paths.
// False (with messages) when the file cannot be read or a line is not understood.
bool loadDialogueFile(const std::string& fullPath, const std::string& shownName, Document& doc, Diagnostics& diag);

}  // namespace qx::build
