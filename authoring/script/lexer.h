// The script language's tokens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::authoring {

struct Token {
    enum Kind { end, newline, name, number, op } kind = end;  // a name may start with @ (a shared value)
    std::string text;
    std::int64_t value = 0;
    int line = 0, column = 0;  // where it starts, from 1 (a column counts bytes)
    bool lineStart = false;    // the first token of its line
};

// "file:line:column" of a token, as messages start.
std::string placeOf(const std::string& file, int line, int column);

// Splits a source into tokens. A line break is a token only where a statement may end: outside
// ( ) and [ ], or inside a { } block within them. Mistakes are appended as "file:line:column: reason".
std::vector<Token> lexScript(const std::string& file, const std::string& text, std::vector<std::string>& errors);

}  // namespace qx::authoring
