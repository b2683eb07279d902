/*
 * Holds the list of chip names and builds the emulator that belongs to a name. The first name in
 * the list is the default. A name added to the list needs its own branch in makeOplChip too, or it
 * passes isOplChipName and yields an empty chip, which renders as silence.
 */
#include "platform/opl_chips.h"

#include <adplug/emuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>

#include <algorithm>

namespace qx {

const std::vector<std::string>& oplChipNames() {
    static const std::vector<std::string> names = {"emu", "nuked", "temu", "woody"};
    return names;
}

const std::string& defaultOplChip() { return oplChipNames().front(); }

bool isOplChipName(const std::string& name) {
    const auto& names = oplChipNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

OplChip makeOplChip(const std::string& name, int sampleRate) {
    OplChip c;
    if (name == "nuked") {
        c.chip = std::make_unique<CNemuopl>(sampleRate);
        // The other chips are built mono, and ShadowOpl doubles their samples.
        c.stereo = true;
    } else if (name == "emu") {
        auto e = std::make_unique<CEmuopl>(sampleRate, true, false);
        e->settype(Copl::TYPE_OPL2);
        c.chip = std::move(e);
    } else if (name == "temu") {
        c.chip = std::make_unique<CTemuopl>(sampleRate, true, false);
    } else if (name == "woody") {
        c.chip = std::make_unique<CWemuopl>(sampleRate, true, false);
    }
    if (c.chip) c.chip->init();
    return c;
}

}  // namespace qx
