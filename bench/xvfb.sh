# Sourced by the benchmark scripts. start_xvfb WIDTH HEIGHT LOG starts an X server of our own on
# the first free display from :90, exports DISPLAY and sets xvfbPid; the caller ends it.
start_xvfb() {
    local display=90
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 "$1x$2x24" -nolisten tcp >"$3" 2>&1 &
    xvfbPid=$!
    export DISPLAY=:$display
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
}
