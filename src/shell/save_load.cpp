// saveGame and loadGame: the slots of the save file from and into the game state.
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/calls.h"
#include "core/game.h"
#include "platform/files.h"
#include "platform/native_files.h"
#include "platform/safe_files.h"
#include "platform/verbose.h"
#include "shell/save_file.h"
#include "shell/title.h"
#include "world/map_load.h"

namespace qx {

namespace {

constexpr int kFailedSaveNoticeFrames = 40;

// The lock file of a save file: beside the file that a save replaces (a link's target), named
// ".QUEST.sav.lock" after it.
std::string saveLockName(const std::string& file) {
    std::error_code ec;
    std::string target = file;
    if (std::filesystem::is_symlink(file, ec)) {
        const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
        if (!ec) target = real.string();
    }
    const std::size_t leaf = lastComponentStart(target);
    return target.substr(0, leaf) + "." + target.substr(leaf) + ".lock";
}

}  // namespace

bool writeSaveSlot(Game& g, int slot, std::string& error, int failStep) {
    if (slot < 0 || slot >= kSaveSlots) {
        error = "there is no save slot " + std::to_string(slot);
        return false;
    }
    auto a = std::make_unique<SaveRecord>();
    auto b = std::make_unique<SaveRecord>();
    fillSaveRecords(g, *a, *b);

    if (g.paths.saveFile.empty()) {
        error = "no place for saved games is known";
        return false;
    }
    const std::string file = resolveName(g.paths.saveFile);
    const std::size_t leaf = lastComponentStart(file);
    if (leaf > 0 && !makeDirectories(file.substr(0, leaf - 1), error)) return false;
    // Players saving this file at the same time take turns from the read of the other slots to the
    // replacement, so that every slot one of them reports written is in the file.
    FileLock lock;
    if (!takeFileLock(saveLockName(file), lock, error)) return false;
    struct Release {
        FileLock& lock;
        ~Release() { releaseFileLock(lock, true); }
    } release{lock};

    // The other slots come from the file as it is (or from the saves beside the game until the
    // first save in another place); one that cannot be read is not overwritten.
    SaveFileImage image;
    if (!readSaveFile(g, image, error)) {
        error = "cannot read " + image.file + " to keep its other slots: " + error;
        return false;
    }
    std::vector<std::uint8_t>& bytes = image.bytes;
    const std::size_t start = static_cast<std::size_t>(2 * slot) * kSaveRecordBytes;
    if (bytes.size() < start + 2 * kSaveRecordBytes) bytes.resize(start + 2 * kSaveRecordBytes, 0);
    for (int k = 0; k < kSaveRecordBytes; ++k) {
        bytes[start + static_cast<std::size_t>(k)] = wordByte(a->data(), k);
        bytes[start + kSaveRecordBytes + static_cast<std::size_t>(k)] = wordByte(b->data(), k);
    }

    // A save file the player made read-only stays as it is.
    if (!fileWritableOrAbsent(file)) {
        error = file + " is write-protected";
        return false;
    }
    if (!replaceFileSafely(file, bytes, error, failStep)) return false;
    sayOnTerminal("saved the game in slot " + std::to_string(slot) + " of " + file);
    return true;
}

bool saveGame(Game& g, int slot) {
    std::string error;
    if (writeSaveSlot(g, slot, error)) return true;
    // Said on the terminal with the reason, and on the map as a notice.
    sayOnTerminal("the game was not saved (the old saves are kept): " + error);
    g.noticeText = "SAVE FAILED - old saves kept";
    g.noticeFrames = kFailedSaveNoticeFrames;
    return false;
}

void loadGame(Game& g, int slot) {
    // 1.
    reloadGeneralData(g);
    // 2.
    SaveFileImage image;
    std::string error;
    if (!readSaveFile(g, image, error)) {
        sayOnTerminal("cannot read the saved games in " + image.file + ": " + error);
        return;
    }
    auto a = std::make_unique<SaveRecord>();
    auto b = std::make_unique<SaveRecord>();
    slotRecords(image, slot, *a, b.get());
    const Word version = (*a)[savea::version];
    if (version != kOldSaveVersion && version != kSaveVersion) return;
    // A slot cut short loads as far as it goes; what is missing reads as 0.
    if (!slotComplete(image, slot))
        sayOnTerminal("the saved game in slot " + std::to_string(slot) + " of " + image.file +
                      " is cut short; what is missing is taken as 0");
    // 3.-5.
    restorePartA(g, *a);
    // 6., 7.
    restorePartB(g, *b);
    // 8.
    if (version == kOldSaveVersion) g.gen[GeneralData::fileVersion] = 3;
}

bool saveSlotLoadable(Game& g, int slot) {
    auto a = std::make_unique<SaveRecord>();
    readSaveSlot(g, slot, *a, nullptr);
    const Word version = (*a)[savea::version];
    return version == kOldSaveVersion || version == kSaveVersion;
}

void quickSave(Game& g) { saveGame(g, kQuickSlot); }

void quickLoad(Game& g) {
    // Loading an empty slot would only put the game file's general data back (the play time and
    // the camera with it), so without a quick save the key does nothing.
    if (!saveSlotLoadable(g, kQuickSlot)) return;
    loadGame(g, kQuickSlot);
    if (g.gen[GeneralData::loadGameScript] > 0) triggerScript(g, g.gen[GeneralData::loadGameScript], "loadgame", {-1});
    g.loadedGame = 1;
    freeMapLayers(g);
    loadMap(g);
}

}  // namespace qx
