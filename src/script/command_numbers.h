// The numbers of the script commands (node kind 6), by the names the script language gives them.
// Some commands have more than one number; the later ones carry their number in the name.
#pragma once

namespace qx::cmd {

// Ties command numbers to the names that the command switches use as case labels. performCommand
// reads a number from the running script's slot and offers it to performWorldCommand, then to
// performPartyCommand, so these values must match the numbers in the script data. Two names with
// one value in the same switch would not compile, but in different groups the earlier group would
// silently take the command.
constexpr int pauseFrames = 1, awaitStillness = 2, awaitHeroStop = 3, awaitNpcStop = 4, freezeNpcs = 5;
constexpr int freezePlayer = 6, unfreezeNpcs = 7, unfreezePlayer = 8, awaitKeyPress = 9, stepHero = 10;
// 14 has no name, so both halves decline it and it does nothing; the same holds for 35 to 37 and
// 56.
constexpr int queueTextBox = 11, testTag = 12, assignTag = 13, queueDoor = 15, startBattle = 16;
constexpr int giveItem = 17, takeItem = 18, leaderHero = 19, addMoney = 20, subtractMoney = 21;
constexpr int chargeMoney = 22, removeEquipment = 23, equipForced = 24, heroPoseFrame = 25;
// 27, like 84 further down, shares a case with freezeNpcs and sets the same suspend bit.
constexpr int npcPoseFrame = 26, freezeNpcs27 = 27, startSong = 28, silenceSong = 29, keyStatus = 30;
constexpr int activeRank = 31, displayBackdrop = 32, displayMap = 33, leaveVehicle = 34;
constexpr int cameraOnHero = 38, cameraOnNpc = 39, cameraPan = 40, cameraFocus = 41;
constexpr int awaitCameraRest = 42, heroTileX = 43, heroTileY = 44, npcTileX = 45, npcTileY = 46;
constexpr int disableCollisions = 47, enableCollisions = 48, disableHeroWalls = 49, disableNpcWalls = 50;
constexpr int enableHeroWalls = 51, stepNpc = 52, turnHero = 53, turnNpc = 54, heroStartWeapon = 55;
constexpr int disableFollowers = 57, enableFollowers = 58, awaitTextBoxClosed = 59, equipSlotFor = 60;
constexpr int warpToMap = 61, disableEncounters = 62, enableEncounters = 63, readHeroStat = 64;
// 65 and 85 clear the bit that 5, 27 and 84 set.
constexpr int unfreezeNpcs65 = 65, joinHero = 66, removeHero = 67, benchHero = 68, activateHero = 69;
constexpr int activeVacancies = 70, pinHero = 71, unpinHero = 72, endGame = 73, setGameOverScript = 74;
constexpr int fadeToColour = 75, fadeToPalette = 76, displayNumber = 77, editNpcDef = 78;
constexpr int clearNumber = 79, mapNumber = 80, heroWalkSpeed = 81, itemCount = 82, writeHeroStat = 83;
constexpr int freezeNpcs84 = 84, unfreezeNpcs85 = 85, pressTextBox = 86, placeHero = 87, placeNpc = 88;
constexpr int swapSlots = 89, heroSlotOf = 90, equippedItem = 91, playDaysValue = 92;
constexpr int playHoursValue = 93, playMinutesValue = 94, enableNpcWalls = 95, heroHeight = 96;
constexpr int tileAt = 97, setTileAt = 98, passAt = 99, setPassAt = 100, npcFacing = 101;
constexpr int heroFacing = 102, reloadMasterPalette = 103, shiftPalette = 104, paletteValue = 105;
constexpr int setPaletteValue = 106, applyPalette = 107, seedRandomness = 108, greyPalette = 109;
constexpr int changeHeroPicture = 110, changeHeroPalette = 111, heroPictureOf = 112, heroPaletteOf = 113;
constexpr int globalValue = 114, setGlobalValue = 115, heroIsMoving = 116, npcIsStill = 117;
// These act exactly as 57 and 58 do, including the new spacing of the trail on 119.
constexpr int disableFollowers118 = 118, enableFollowers119 = 119;

}  // namespace qx::cmd
