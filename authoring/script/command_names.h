// The names of the script commands and how many arguments each takes.
#pragma once

#include <string>

namespace qx::authoring {

struct CommandName {
    const char* name;
    int number;
    int args;
};

// The command of this name, or null.
const CommandName* commandByName(const std::string& name);
// The command that a compiled number stands for (the first number of a command with several), or null.
const CommandName* commandByNumber(int number);

}  // namespace qx::authoring
