// The emulated FM chips that can sound the music, chosen by name (--opl NAME).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <adplug/opl.h>

namespace qx {

struct OplChip {
    std::unique_ptr<Copl> chip;
    bool stereo = false;  // update() fills interleaved stereo pairs rather than mono samples
};

// "emu" (the default: a YM3812 model), "nuked", "temu", "woody".
const std::vector<std::string>& oplChipNames();
const std::string& defaultOplChip();
bool isOplChipName(const std::string& name);

// A freshly initialised chip of that name rendering at `sampleRate` (an empty chip for an unknown name).
OplChip makeOplChip(const std::string& name, int sampleRate);

}  // namespace qx
