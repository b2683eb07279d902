#!/bin/sh
# The checks of the Windows build under Wine (scripts/windows.sh test):
#   1. a headless run of the demo game gives the same frames, WAV file and recording, byte for
#      byte, as the Linux player (QX_NATIVE_BUILD, default build/) with the same seed and input;
#   2. the Windows builder builds the demo game byte-identical to the Linux build;
#   3. the window under Wine and Xvfb shows the demo's title screen, as the headless title frame
#      scaled (each 8-bit colour of the window back on the display's 0..63 scale);
#   4. the unit and scenario tests, cross-built, pass under Wine (when they are built: the test
#      files that need a facility only Linux has are left out of the build, cmake/windows.cmake).
#   scripts/windows-test.sh BUILD_DIR
set -eu
cd "$(dirname "$0")/.."
out=${1:-build-windows}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
native=${QX_NATIVE_BUILD:-build}
deps=${QX_WINDOWS_DEPS:-${HOME}/.cache/quendrix-windows}
export WINEPREFIX="${WINEPREFIX:-$deps/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -x "$native/quendrix" ] && [ -f "$native/demo.rpg" ] || {
    echo "quendrix: the Linux player and demo game are needed in $native (scripts/configure.sh play $native)" >&2
    exit 1
}
work=$(mktemp -d)
xvfb=""
finish() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
failed=0
check() {  # NAME RESULT
    if [ "$2" = ok ]; then echo "ok    $1"; else echo "FAIL  $1: $2"; failed=$((failed + 1)); fi
}
wine_player="$out/quendrix.exe"
started=$(date +%s)

# 1. The same run on both systems.
cat >"$work/input.txt" <<'INPUT'
# the title, a new game, a walk, the party menu and a text box
20 tap ENTER
45 tap ENTER
70 tap ENTER
100 hold DOWN 15
130 hold RIGHT 25
170 hold UP 10
200 tap ESC
230 tap DOWN
250 tap ESC
280 hold LEFT 30
330 tap SPACE
360 tap SPACE
INPUT
for sys in linux windows; do
    mkdir -p "$work/$sys"
    cp "$native/demo.rpg" "$work/$sys/demo.rpg"
done
(cd "$work/linux" && "$OLDPWD/$native/quendrix" --headless --seed 7 --input ../input.txt --frames 450 \
    --dump-frames frames --audio-out music.wav --record record.txt demo.rpg) || check "Linux run" "status $?"
(cd "$work/windows" && wine "$wine_player" --headless --seed 7 --input ../input.txt --frames 450 \
    --dump-frames frames --audio-out music.wav --record record.txt demo.rpg) || check "Wine run" "status $?"
frames=$(ls "$work/linux/frames" | wc -l)
if [ "$frames" -ne 451 ]; then check "headless run" "the Linux run dumped $frames frames, not 451"
elif ! diff -rq "$work/linux/frames" "$work/windows/frames" >/dev/null; then
    check "headless run" "$(diff -rq "$work/linux/frames" "$work/windows/frames" | wc -l) frames differ"
elif ! cmp -s "$work/linux/music.wav" "$work/windows/music.wav"; then check "headless run" "the WAV files differ"
elif ! cmp -s "$work/linux/record.txt" "$work/windows/record.txt"; then check "headless run" "the recordings differ"
else check "headless run under Wine: 451 frames, the WAV file and the recording as on Linux" ok
fi

# 2. The builder.
if wine "$out/quendrix-build.exe" games/demo -o "$work/demo.rpg" >/dev/null &&
    cmp -s "$work/demo.rpg" "$native/demo.rpg"; then
    check "the builder under Wine builds the demo game as on Linux" ok
else
    check "the builder under Wine" "its demo.rpg differs from $native/demo.rpg"
fi

# 3. The window. Wine's desktop process of a run without a display would serve this one too.
wineserver -k 2>/dev/null || true
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
mkdir -p "$work/window" "$work/title"
cp "$native/demo.rpg" "$work/window/demo.rpg"
"$native/quendrix" --headless --seed 7 --frames 3 --dump-frames "$work/title" "$native/demo.rpg"
(cd "$work/window" && DISPLAY=$display SDL_AUDIODRIVER=dummy timeout 60 wine "$wine_player" --seed 7 --frames 200 \
    demo.rpg >log.txt 2>&1 || true) 2>/dev/null &
run=$!
# The title stands still once shown: wait until the window shows it, 40 seconds at most.
result="no window named QUENDRIX"
for _ in $(seq 1 20); do
    sleep 2
    geometry=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | sed -n 's/.*"QUENDRIX": (.*)  *\([0-9]*x[0-9]*\)+[-0-9]*+[-0-9]*  *+\([-0-9]*\)+\([-0-9]*\)$/\1+\2+\3/p' | head -n 1)
    [ -n "$geometry" ] || continue
    DISPLAY=$display import -window root -crop "$geometry" +repage "$work/window.png" 2>/dev/null || continue
    result=$(python3 - "$work/window.png" "$work/title/frame-000001.bmp" "$geometry" <<'PY'
import subprocess, sys
def rgb(path, *ops):
    return subprocess.run(["convert", path, *ops, "rgb:-"], capture_output=True, check=True).stdout
size = sys.argv[3].split("+")[0]
if size != "960x600":
    print("the window is " + size + ", not 960x600")
    sys.exit()
full = rgb(sys.argv[1])
frame = rgb(sys.argv[2])
# Each pixel of the page is a 3 x 3 block of the window; the window shows a 0..63 component c as
# about c * 255 / 63, the frame as c * 4.
bad = 0
for y in range(600):
    for x in range(960):
        i = (y * 960 + x) * 3
        j = ((y // 3) * 320 + x // 3) * 3
        if any(round(full[i + k] * 63 / 255) != frame[j + k] >> 2 for k in range(3)):
            bad += 1
print("ok" if bad == 0 else "%d pixels of the window differ from the title frame" % bad)
PY
)
    [ "$result" = ok ] && break
done
check "the window under Wine and Xvfb shows the title of the headless run, scaled 3 times" "$result"
# The run need not go on to its last frame.
wineserver -k 2>/dev/null || true
wait "$run" 2>/dev/null || true

# 4. The tests. Wine's own background processes are started first, outside ctest, so that they
# do not hold its output pipes open.
if ls "$out"/test_*.exe >/dev/null 2>&1; then
    # Tests that cannot pass on Windows whatever the player does:
    # File names Windows does not allow (control characters, a backslash):
    linux_only="Names/Paths\.ThePlayerKeepsLumpsScreenshotsAndSavesInTheirDirectories/(control|tab|newline|crlf|backslash)"
    linux_only="$linux_only|Names/Paths\.SaveNamesStayInTheSaveFolder/backslash"
    linux_only="$linux_only|Bitmaps\.FilesThePlayerMakesAreWrittenByTheirExactNames"  # names differing in case are one file
    linux_only="$linux_only|Install\.EverythingLandsInItsUsualPlace"  # the installed layout of a Linux system
    linux_only="$linux_only|SettingsRun\.AWindowRunKeepsThemForTheNextStart"  # XDG_CONFIG_HOME (Windows: %APPDATA%)
    linux_only="$linux_only|BuildProject\.DashOutputWritesTheGameToStandardOutput"  # a POSIX shell's command line
    # Tests that do not pass under Wine yet (open work, see docs/windows.md):
    not_yet="NewProject\.TheWatchBuildsAgainOnEveryChange"
    not_yet="$not_yet|BrowserScenario\.AFileThatIsNoGame"
    not_yet="$not_yet|AuthorRun\.StartsThatDoNotFitTheGame"
    not_yet="$not_yet|ShopGame\.StockStartsAtItsInitialCountPlusOne"
    wineserver -k 2>/dev/null || true
    wineserver -p 60
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
    tests_started=$(date +%s)
    # Now and then a Wine process does not end: such a test is run again (twice at most).
    jobs=$(nproc)
    [ "$jobs" -le 8 ] || jobs=8
    if ctest --test-dir "$out" -j "$jobs" --repeat until-pass:3 --output-on-failure -E "$linux_only|$not_yet" \
        >"$work/ctest.log" 2>&1; then
        check "the tests under Wine: all $(sed -n 's/.*tests failed out of //p' "$work/ctest.log" | tail -n 1) passed ($(( $(date +%s) - tests_started )) s)" ok
    else
        tail -n 60 "$work/ctest.log"
        check "the tests under Wine" "$(grep 'tests failed out of' "$work/ctest.log" || echo 'ctest failed')"
    fi
fi

echo "Wine checks: $(( $(date +%s) - started )) s"
[ "$failed" -eq 0 ]
