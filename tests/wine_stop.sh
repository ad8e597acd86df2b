#!/usr/bin/env sh
# Stops the Wine server of a prefix, waits until it is gone, and removes the socket folder that
# it leaves in /tmp (or TMPDIR), which is named after the prefix's device and inode. The tests
# run Wine without TMPDIR (tests/CMakeLists.txt says why), and this the same way. A folder in
# which a server still runs (its working folder) is left alone.
# usage: wine_stop.sh PREFIX   (any path; nothing to do where there is no prefix)
prefix=$(realpath -e -- "$1" 2>/dev/null) || exit 0
WINEPREFIX=$prefix wineserver -k 2>/dev/null
WINEPREFIX=$prefix wineserver -w 2>/dev/null
server=$(printf 'server-%s-%x' "$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")") || exit 0
for dir in "${TMPDIR:-/tmp}"/wine-*/"$server" "${TMPDIR:-/tmp}"/.wine-*/"$server"; do
    [ -d "$dir" ] || continue
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/cwd" 2>/dev/null)" != "$dir" ] ||
            { echo "wine_stop.sh: a server still runs in $dir, which is left" >&2; continue 2; }
    done
    rm -rf "$dir"
    rmdir "${dir%/*}" 2>/dev/null
done
exit 0
