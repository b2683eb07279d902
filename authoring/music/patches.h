// The named instruments (OPL2 register patches) that songs may use by name, and the patch that
// stands for each General MIDI instrument family in the MIDI import.
#pragma once

#include <string>
#include <vector>

#include "music/song_writer.h"

namespace qx {

struct NamedPatch {
    const char* name;
    Instrument bytes;  // 0x20, 0x40, 0x60, 0x80, 0xE0 (modulator, carrier each), then 0xC0
};

const std::vector<NamedPatch>& songPatches();
// nullptr for a name that is not a preset.
const Instrument* findPatch(const std::string& name);
// The preset for General MIDI program 0..127 (one per family of eight).
const Instrument& midiFamilyPatch(int program);

// The instrument with `db` more attenuation (db <= 0) on the operators that are heard.
Instrument attenuated(const Instrument& in, double db);

}  // namespace qx
