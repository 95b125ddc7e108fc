#!/usr/bin/env bash
# A newcomer's first day, measured: a fresh Debian 12 root (debootstrap --variant=minbase) and,
# as root there, the README's commands in turn:
#   git installed, and this tree's HEAD cloned (from a bundle of it, for want of a server);
#   scripts/run.sh, timed until the game's window appears on an Xvfb of ours;
#   scripts/test.sh, twice (the first run installs the tests' packages and builds everything);
#   the Debian package made, installed with apt, /usr/games/polmekia --version, man-db and the
#   manual page, the installed game started once, then removed with the player's folder.
# Prints each step's time and what apt fetched and installed for it; fails at the first step
# that does not do what the README says. Needs root, debootstrap, Xvfb, xdotool, git and
# Debian's mirror; the root is removed afterwards.
#   bench/first-run.sh [MIRROR]     (default http://deb.debian.org/debian)
set -euo pipefail
cd "$(dirname "$0")/.."
mirror=${1:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 2; }
for command in debootstrap Xvfb xdotool git; do
    command -v "$command" >/dev/null || { echo "missing $command (scripts/install-deps.sh bench)" >&2; exit 2; }
done
version=$(sed -n 's/^project(polmekia VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 2; }

work=$(mktemp -d /tmp/polmekia-first-run-XXXXXX)
root=$work/root
xvfbPid=
mounts=(proc sys dev/pts dev tmp/.X11-unix)
# Whatever runs inside the root (the game, or apt when interrupted) is ours.
stopRoot() {
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill "${proc#/proc/}" 2>/dev/null
    done
    return 0
}
cleanup() {
    stopRoot
    [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
    wait 2>/dev/null || true
    for mount in "${mounts[@]}"; do
        mountpoint -q "$root/$mount" && umount -l "$root/$mount"
    done
    # Nothing of the host may be reachable through the root when it is removed.
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "still mounted under $root; not removed" >&2
        return
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

echo "Making a minbase root in $root ..."
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; exit 1; }
# A fresh installation also follows the updates and the security archive.
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
SOURCES
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
git bundle create -q "$root/root/polmekia.bundle" HEAD

mkdir -p "$root/tmp/.X11-unix"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mounts=(tmp/.X11-unix dev/pts dev sys proc)

mkfifo "$work/display"
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfbPid=$!
read -r display <"$work/display"
display=:$display

# Every line of a step carries the time it was printed, to tell the set-up from the build.
stamp() { while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done; }
# inRoot LOG COMMAND [FOLDER]: COMMAND run by bash as root in FOLDER (the clone), as a fresh
# login has it.
inRoot() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        DISPLAY="$display" SDL_AUDIODRIVER=dummy LANG=C.UTF-8 TERM=dumb \
        /bin/bash -c "cd ${3:-/root/polmekia} && $2" 2>&1 | stamp >"$work/$1.log"
}
# What apt fetched and installed during a step.
aptFigures() { cut -d' ' -f2- "$work/$1.log" | grep -E '^(Need to get|After this operation)' || true; }
fail() {
    echo "$1:" >&2
    [ -z "${2:-}" ] || tail -n 30 "$work/$2.log" >&2
    exit 1
}
windowShown() { DISPLAY=$display xdotool search --name 'ポルメキア' >/dev/null 2>&1; }
# waitForWindow PID LOG: until the main window's title shows, while PID runs.
waitForWindow() {
    until windowShown; do
        kill -0 "$1" 2>/dev/null || fail "no window" "$2"
        sleep 0.2
    done
}
# timed STEP LOG COMMAND [FOLDER]: runs a step to its end and prints its time.
timed() {
    local start=$EPOCHREALTIME
    inRoot "$2" "$3" "${4:-}" || fail "$1 failed" "$2"
    awk -v start="$start" -v end="$EPOCHREALTIME" -v step="$1" \
        'BEGIN { printf "%s: %.0f s\n", step, end - start }'
    aptFigures "$2"
}

timed "git installed" git 'apt update && apt install -y git' /root
timed "the clone" clone 'git clone polmekia.bundle polmekia' /root

start=$EPOCHREALTIME
inRoot run 'exec scripts/run.sh' 2>/dev/null &
runPid=$!
waitForWindow "$runPid" run
end=$EPOCHREALTIME
# The build's first line ends the set-up: packages and configuration.
built=$(awk '$2 ~ /^\[/ { print $1; exit }' "$work/run.log")
awk -v start="$start" -v built="$built" -v end="$end" 'BEGIN {
    printf "scripts/run.sh to the window: %.0f s (packages and configuration %.0f s, build and start %.0f s)\n",
        end - start, built - start, end - built }'
aptFigures run
stopRoot
wait "$runPid" 2>/dev/null || true
while windowShown; do sleep 0.2; done

timed "scripts/test.sh, the first time" test 'scripts/test.sh'
tail -n 1 <(grep -E 'tests passed' "$work/test.log" | cut -d' ' -f2-)
timed "scripts/test.sh, again" test-again 'scripts/test.sh'

deb=build/deb/polmekia_${version}_amd64.deb
timed "the package made" deb 'scripts/install-deps.sh deb && cmake --workflow --preset deb'
timed "the package installed" install "apt install -y ./$deb"
inRoot version 'polmekia --version' && fail "polmekia is on root's PATH after all: the README says otherwise"
inRoot version '/usr/games/polmekia --version' || fail "/usr/games/polmekia --version failed" version
cut -d' ' -f2- "$work/version.log" | grep -q "^polmekia $version$" || fail "no version" version
echo "/usr/games/polmekia --version: $(head -n 1 "$work/version.log" | cut -d' ' -f2-)"
timed "man-db installed" man-db 'apt install -y man-db'
inRoot manual 'man polmekia' || fail "man polmekia failed" manual
grep -q 'POLMEKIA(6)' "$work/manual.log" || fail "no manual page polmekia(6)" manual

inRoot play 'exec /usr/games/polmekia' 2>/dev/null &
playPid=$!
waitForWindow "$playPid" play
stopRoot
wait "$playPid" 2>/dev/null || true
[ -L "$root/root/.local/share/polmekia/bgm.mid" ] || fail "the installed game made no folder for the player"
timed "the package removed" remove 'apt remove -y polmekia'
inRoot removed 'rm -r ~/.local/share/polmekia' || fail "the player's folder could not be removed" removed
inRoot left 'dpkg -s polmekia' || true
if [ -e "$root/usr/games/polmekia" ] || [ -e "$root/root/.local/share/polmekia" ] ||
    grep -q 'Status: install ok installed' "$work/left.log"; then
    fail "something of the game is left after its removal" left
fi
echo "removed: the package, and the player's folder with its score"
