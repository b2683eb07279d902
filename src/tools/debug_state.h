// What the author's debug screens keep for the whole run.
#pragma once

#include "words.h"

namespace qx {

struct DebugToolsState {
    Word copyValue = 0;  // the number fields' clipboard
    int tagCursor = 0;   // the tag viewer's cursor, 0..1999
    int tagFirst = 0;    // the first of the five tags it shows
};

}  // namespace qx
