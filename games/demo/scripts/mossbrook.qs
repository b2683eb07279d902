# The scripted scenes of Mossbrook. Script numbers are what the manifest names.

global victories = 1          # battles won on the town map
const BRIDGE_X = 7            # the column of stepping stones across the pond
const PATH = 3                # path tile
const PAVED = 4               # paved tile: where a stone has been pushed down
const STONES = npc.Mossbrook.pip   # the town's NPC definitions: stone k is STONES + k

# A new game: the camera glides to the square, the elder calls, Ayla walks in.
script 1 opening() {
    freezePlayer()
    cameraFocus(20, 12, 4)
    awaitCameraRest()
    queueTextBox(box.welcome)
    awaitTextBoxClosed()
    cameraOnHero(0)
    stepHero(0, 1, 2)
    awaitHeroStop(0)
    unfreezePlayer()
}

# Pip walks the party down to the pond, the camera pans over the water, and Pip goes back.
script 2 guidedTour(npc) {
    local k
    freezePlayer()
    freezeNpcs()
    disableCollisions()
    queueTextBox(box.tourStart)
    awaitTextBoxClosed()
    for k = 1 to 5 {
        stepNpc(npc, 2, 1)
        stepHero(0, 2, 1)
        awaitStillness()
    }
    turnNpc(npc, 3)
    turnHero(0, 3)
    cameraPan(3, 8, 4)
    awaitCameraRest()
    pauseFrames(8)
    queueTextBox(box.tourPond)
    awaitTextBoxClosed()
    cameraOnHero(0)
    stepNpc(npc, 0, 5)
    awaitNpcStop(npc)
    turnNpc(npc, 3)
    enableCollisions()
    unfreezeNpcs()
    unfreezePlayer()
}

# One of the pond's standing stones (1 or 2): pushed down once; both raise the bridge.
script 3 pushStone(which) {
    local t
    t = tag.stone1
    if which == 2 { t = tag.stone2 }
    if testTag(t) {
        queueTextBox(box.stoneDone)
    } else {
        assignTag(t, 1)
        setTileAt(npcTileX(STONES + which), npcTileY(STONES + which), PAVED)
        if testTag(tag.stone1) and testTag(tag.stone2) {
            raiseBridge()
        } else {
            queueTextBox(box.stoneTurned)
        }
    }
}

# The bridge rises stone by stone while the camera looks on.
script 6 raiseBridge() {
    local y
    freezePlayer()
    cameraFocus(BRIDGE_X, 20, 4)
    awaitCameraRest()
    for y = 18 to 23 {
        setTileAt(BRIDGE_X, y, PATH)
        setPassAt(BRIDGE_X, y, 0)
        pauseFrames(3)
    }
    assignTag(tag.bridgeBuilt, 1)
    pauseFrames(6)
    cameraOnHero(0)
    queueTextBox(box.bridge)
    unfreezePlayer()
}

# Entering the town again: the map comes from the game file, so what scripts changed is made again.
script 7 restoreTown() {
    local y, k
    for k = 1 to 2 {
        if testTag(tag.stone1 + k - 1) { setTileAt(npcTileX(STONES + k), npcTileY(STONES + k), PAVED) }
    }
    if testTag(tag.bridgeBuilt) {
        for y = 18 to 23 { setTileAt(BRIDGE_X, y, PATH); setPassAt(BRIDGE_X, y, 0) }
    }
}

# A night at the inn: the dark passes, and breakfast comes with a loaf for the road.
script 4 innNight() {
    fadeToColour(0, 0, 12)
    pauseFrames(4)
    fadeToPalette()
    giveItem(item.Bread, 1)
    queueTextBox(box.breakfast)
}

# After a battle on the town map: the map is made again, and a won battle is counted.
script 5 afterBattle(won) {
    restoreTown()
    if won {
        victories += 1
        displayNumber(victories)
        pauseFrames(15)
        clearNumber()
        if victories == 3 { queueTextBox(box.veteran) }
    }
}
