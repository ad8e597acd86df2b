#!/usr/bin/env sh
# Stops the Wine server of a prefix and removes the socket folder that it leaves behind in
# TMPDIR (or /tmp), which is named after the prefix's device and inode. The tests run Wine
# without TMPDIR, which Wine 10 fails on, and this the same way.
# usage: wine_stop.sh PREFIX
prefix=$1
WINEPREFIX=$prefix wineserver -k 2>/dev/null
server=$(printf 'server-%s-%x' "$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")") || exit 0
for dir in "${TMPDIR:-/tmp}"/wine-*/"$server"; do
    [ -d "$dir" ] || continue
    rm -rf "$dir"
    rmdir "${dir%/*}" 2>/dev/null
done
exit 0
