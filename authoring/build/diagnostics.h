// Mistakes found while building a game project: every one is kept, so the author sees all of them at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qx::build {

// A place in a source file, counted from 1 as editors count; 0 where it is not known.
struct FilePos {
    int line = 0, column = 0;
};

// The line and column of a byte of a text (columns count bytes; a tab is one).
inline FilePos positionIn(const std::string& text, std::size_t offset) {
    FilePos p{1, 1};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++p.line, p.column = 1;
        else ++p.column;
    }
    return p;
}

struct Diagnostics {
    std::vector<std::string> messages;
    // What builds but is left out on the way ("file: warning: what"); not a mistake.
    std::vector<std::string> warnings;

    // "file:line:column: where: reason" (an unknown line or column is left out, an empty where too).
    void add(const std::string& file, FilePos pos, const std::string& where, const std::string& reason) {
        std::string m = file;
        if (pos.line > 0) {
            m += ":" + std::to_string(pos.line);
            if (pos.column > 0) m += ":" + std::to_string(pos.column);
        }
        m += ": ";
        if (!where.empty()) m += where + ": ";
        m += reason;
        messages.push_back(m);
    }
    void add(const std::string& file, int line, const std::string& where, const std::string& reason) {
        add(file, FilePos{line, 0}, where, reason);
    }
    bool ok() const { return messages.empty(); }
};

}  // namespace qx::build
