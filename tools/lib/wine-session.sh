#!/usr/bin/env bash
# Sourced by scripts that run Windows programs.
#
#   start_wine_session [DESKTOP_HOLDER]
# makes a private Wine prefix in a temporary folder, gives it its own Xvfb
# (xvfb.sh) and starts the session's server, all detached from every pipe: the
# first wine process of a session starts the server and services, which
# inherit its output, and whoever reads that output (CTest, a pipe) would wait
# for them to end. It exports WINEPREFIX, WINEARCH, WINEDEBUG and
# WINEDLLOVERRIDES for what runs next, and WINE_DISPLAY, the session's display.
# Wine maps file names through the Unix locale, and without a UTF-8 one (a
# minimal system sets no LANG) it cannot name a file "Täbelle.txt": every Wine
# command runs under C.UTF-8, which every Debian has, and so must whoever
# starts Wine programs in the session.
# DESKTOP_HOLDER (windows_probe.exe) brings up Wine's desktop on that display
# and holds it until the end; otherwise the first program with windows starts
# the desktop on its own display, and it goes when that program's X server does.
#
#   restart_wine_desktop DESKTOP_HOLDER
# ends every program of the session (WINEPREFIX) and brings the desktop up
# again on DISPLAY. Wine 10 fixes the screen resolution when the desktop
# starts, and keeps the pointer's confinement window on the desktop's X
# display, whose id a program on another display would use on its own: a test
# that sets the resolution, or whose programs take the foreground from each
# other, has the desktop restarted on its own display, and back at its end.
#
#   end_wine_session
# ends this session's server, its processes and its Xvfb, and removes the
# prefix and the server's folder of sockets (and /run/user/UID/wine when the
# session made it and it is empty); safe to call more than once.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

WINE_SESSION_DIR=""
WINE_XVFB_PID=""
WINE_RUN_FOLDER=""
WINE_RUN_FOLDER_MADE=""

# The session's prefix, and its server kept running.
make_wine_prefix() {
    LC_ALL=C.UTF-8 wineboot -i </dev/null >/dev/null 2>&1 &&
        LC_ALL=C.UTF-8 wineserver -w </dev/null >/dev/null 2>&1 &&
        # Debian's wineboot leaves Wine's own fonts out of the prefix; without
        # them the default font is a smoothed stand-in for the raster face.
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" &&
        LC_ALL=C.UTF-8 wineserver -p </dev/null >/dev/null 2>&1 &&
        LC_ALL=C.UTF-8 wine cmd /c exit </dev/null >/dev/null 2>&1
}

start_wine_session() {
    local holder="${1:-}"
    WINE_SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/wine-session-XXXXXX")
    export WINEPREFIX="$WINE_SESSION_DIR/prefix"
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No dialogs offering to install .NET or a browser engine, and no menu
    # builder, which would put empty menu, application and file type folders
    # into the user's ~/.config and ~/.local/share.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # Debian's Wine keeps the server's sockets in /run/user/UID/wine where
    # /run/user/UID exists; a wine folder this session made goes at its end.
    WINE_RUN_FOLDER="/run/user/$(id -u)/wine"
    WINE_RUN_FOLDER_MADE=""
    [ -e "$WINE_RUN_FOLDER" ] || WINE_RUN_FOLDER_MADE=1
    local outer_display="${DISPLAY:-}"
    start_xvfb
    WINE_XVFB_PID=$XVFB_PID
    export WINE_DISPLAY=$DISPLAY
    # Now and then a Wine process ends at once with a failure code and no
    # output (seen once in making the prefix: status 53): the prefix is made
    # once more, and only a failure that repeats counts.
    if ! make_wine_prefix; then
        LC_ALL=C.UTF-8 wineserver -k </dev/null >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX"
        make_wine_prefix
    fi
    if [ -n "$holder" ]; then
        start_wine_desktop "$holder" || return 1
    fi
    if [ -n "$outer_display" ]; then export DISPLAY="$outer_display"; else unset DISPLAY; fi
}

restart_wine_desktop() {
    LC_ALL=C.UTF-8 wineserver -k </dev/null >/dev/null 2>&1 || true
    LC_ALL=C.UTF-8 wineserver -w </dev/null >/dev/null 2>&1 || true
    LC_ALL=C.UTF-8 wineserver -p </dev/null >/dev/null 2>&1
    start_wine_desktop "$1"
}

# The holder on DISPLAY, detached from every pipe, its output beside the
# prefix; it starts the session's services too.
start_wine_desktop() {
    local log
    log="$(dirname "$WINEPREFIX")/desktop.log"
    rm -f "$log"
    LC_ALL=C.UTF-8 wine "$1" desktop </dev/null >"$log" 2>&1 &
    for _ in $(seq 600); do
        grep -q ready "$log" && return 0
        sleep 0.05
    done
    echo "Wine's desktop did not come up" >&2
    return 1
}

end_wine_session() {
    if [ -n "$WINE_SESSION_DIR" ]; then
        # Only this prefix's server: other sessions on the machine go on.
        local prefix="$WINE_SESSION_DIR/prefix"
        WINEPREFIX="$prefix" wineserver -k </dev/null >/dev/null 2>&1 || true
        WINEPREFIX="$prefix" wineserver -w </dev/null >/dev/null 2>&1 || true
        remove_wine_server_folder "$prefix"
        rm -rf "$WINE_SESSION_DIR"
        WINE_SESSION_DIR=""
        # Only when empty: another session on the machine may use it now.
        if [ -n "$WINE_RUN_FOLDER_MADE" ]; then
            rmdir "$WINE_RUN_FOLDER" 2>/dev/null || true
        fi
    fi
    if [ -n "$WINE_XVFB_PID" ]; then
        kill "$WINE_XVFB_PID" 2>/dev/null || true
        wait "$WINE_XVFB_PID" 2>/dev/null || true
        WINE_XVFB_PID=""
    fi
    return 0
}

# The server keeps its socket in a folder outside the prefix, named after the
# prefix's device and inode, which outlives the server. Debian's Wine makes
# that folder's parent with mkdtemp in TMPDIR and notes its name in the
# prefix's file "wineserver", or takes /run/user/UID/wine where that exists;
# Wine as its authors ship it uses /tmp/.wine-UID.
remove_wine_server_folder() {
    local prefix="$1" server uid
    [ -d "$prefix" ] || return 0
    server="server-$(printf '%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")"
    uid="$(id -u)"
    local noted
    noted="$(cat "$prefix/wineserver" 2>/dev/null || true)"
    if [[ $noted =~ ^wine-[[:alnum:]]+$ ]]; then
        rm -rf "${TMPDIR:-/tmp}/$noted/$server"
        rmdir "${TMPDIR:-/tmp}/$noted" 2>/dev/null || true
    fi
    rm -rf "/tmp/.wine-$uid/$server" "/run/user/$uid/wine/$server"
}
