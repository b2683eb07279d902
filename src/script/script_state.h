// Script memory: the scripts running and their variables.
#pragma once

#include <array>

#include "words.h"

namespace qx {

struct ScriptState {
    int nowScript = -1;             // no script running
    std::array<Word, 1025> globals{};
};

}  // namespace qx
