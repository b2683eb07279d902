// Mistakes found while building a game project: every one is kept, so the author sees all of them at once.
#pragma once

#include <string>
#include <vector>

namespace qx::build {

struct Diagnostics {
    std::vector<std::string> messages;

    // "file:line: where: reason" (line 0 leaves it out, an empty where too).
    void add(const std::string& file, int line, const std::string& where, const std::string& reason) {
        std::string m = file;
        if (line > 0) m += ":" + std::to_string(line);
        m += ": ";
        if (!where.empty()) m += where + ": ";
        m += reason;
        messages.push_back(m);
    }
    bool ok() const { return messages.empty(); }
};

}  // namespace qx::build
