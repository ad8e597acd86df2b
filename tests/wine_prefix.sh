#!/bin/sh
# Makes a Wine prefix before the tests, so that none of them pays for it or sees its messages,
# and keeps a fresh server of its own up while they run so that each starts as fast as the
# last: for 5 s after its last program, so that a run cut short leaves it for no longer. The
# services Wine leaves running would hold CTest's output pipe open: their output goes to a log,
# shown if this fails on the standard error that they are not given.
# usage: wine_prefix.sh PREFIX   (with WINEPREFIX, WINEARCH and WINEDEBUG set for it)
prefix=$1
mkdir -p "$prefix" && exec 3>&2 >"$prefix.log" 2>&1 || exit
# A loaded machine can keep wineboot from its server for a while: it is tried again once.
start() { wineserver -k; wineserver -p5 && wineboot -i; }
{ start || start; } 3>&- || { cat "$prefix.log" >&3; exit 1; }
