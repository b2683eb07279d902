// Fuzzes the reading of a game back into records and the writing of its project (in memory): the
// input is a list of lumps, each an extension number (into the list below), a 16-bit length and its
// bytes. Whatever the lumps hold, reading them and writing the manifest, maps, pictures and
// dialogue must stay within every record and array.
#include <cstdint>
#include <string>

#include "fuzz_scratch.h"
#include "lumps/archive.h"
#include "unbuild/model.h"
#include "unbuild/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kExts[] = {"GEN", "MAS", "FNT", "PAL", "TIL", "MXS", "PT0", "PT1", "PT2", "PT3", "PT4", "PT5", "PT6",
                                        "TAP", "MAP", "MN",  "DOX", "T00", "P00", "E00", "D00", "L00", "N00", "T01", "DT0",
                                        "ITM", "DT6", "DT1", "FOR", "EFS", "SAY", "VEH", "SHO", "STF", "STT", "TMN", "VKP", "0"};
    constexpr std::size_t kCount = sizeof kExts / sizeof kExts[0];
    qxfuzz::ByteReader in{data, size};
    qx::authoring::Archive a;
    qx::authoring::Errors errors;
    a.add("ARCHINYM.LMP", {'F', '\r', '\n'}, errors);
    while (in.more() && a.entries.size() < 40) {
        const std::string name = "F." + std::string(kExts[static_cast<std::size_t>(in.byte()) % kCount]);
        std::size_t len = std::min(static_cast<std::size_t>(in.word() & 0xFFFF), in.size - std::min(in.pos, in.size));
        a.add(name, qx::authoring::Bytes(data + in.pos, data + in.pos + len), errors);
        in.pos += len;
    }
    qx::unbuild::Model m = qx::unbuild::readModel(a.serialize());
    qx::unbuild::WriteOptions o;
    for (bool sprites : {true, false}) {
        o.spriteFiles = sprites;
        qx::unbuild::ProjectFiles p = qx::unbuild::writeProject(m, o);
        (void)qx::unbuild::tomlText(p.manifest);
    }
    return 0;
}
