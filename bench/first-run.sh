#!/usr/bin/env bash
# A newcomer's first run, measured: a fresh Debian 12 root (debootstrap --variant=minbase), this
# tree copied in as a clone would bring it, and scripts/run.sh started there as root; the clock
# stops when the game's window appears on an Xvfb of ours. Prints the time, what apt fetched and
# installed, and the build's share. Needs root, debootstrap, Xvfb, xdotool and Debian's mirror;
# the root is removed afterwards.
#   bench/first-run.sh [MIRROR]     (default http://deb.debian.org/debian)
set -euo pipefail
cd "$(dirname "$0")/.."
mirror=${1:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 2; }
for command in debootstrap Xvfb xdotool git; do
    command -v "$command" >/dev/null || { echo "missing $command (scripts/install-deps.sh bench)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/polmekia-first-run-XXXXXX)
root=$work/root
xvfbPid=
mounts=(proc sys dev/pts dev tmp/.X11-unix)
cleanup() {
    # Whatever still runs inside the root (the game, or apt when interrupted) is ours.
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill "${proc#/proc/}" 2>/dev/null
    done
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
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
EOF
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mkdir -p "$root/root/polmekia"
git archive HEAD | tar -x -C "$root/root/polmekia"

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

# Every line of the run carries the time it was printed, to tell the set-up from the build.
stamp() { while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done; }
start=$EPOCHREALTIME
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DISPLAY="$display" SDL_AUDIODRIVER=dummy LANG=C.UTF-8 \
    /bin/bash -c 'cd /root/polmekia && exec scripts/run.sh' 2>&1 | stamp >"$work/run.log" &
runPid=$!
# The main window's title.
until DISPLAY=$display xdotool search --name 'ポルメキア' >/dev/null 2>&1; do
    if ! kill -0 "$runPid" 2>/dev/null; then
        echo "scripts/run.sh ended without a window:" >&2
        tail -n 30 "$work/run.log" >&2
        exit 1
    fi
    sleep 0.2
done
end=$EPOCHREALTIME

# The build's first line ends the set-up: packages and configuration.
built=$(awk '$2 ~ /^\[/ { print $1; exit }' "$work/run.log")
awk -v start="$start" -v built="$built" -v end="$end" 'BEGIN {
    printf "scripts/run.sh to the window: %.0f s (packages and configuration %.0f s, build and start %.0f s)\n",
        end - start, built - start, end - built }'
cut -d' ' -f2- "$work/run.log" | grep -E '^(Need to get|After this operation|Fetched)'
