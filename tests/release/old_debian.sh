#!/usr/bin/env bash
# The Linux tarball's program runs on Debian 11, whose C library is older than the builder's: in
# a minimal root of Debian 11 (packaging/debian-root, in user namespaces wherever they can be
# made), unpacked there, it writes exactly the result, nothing on standard error, and exits 0.
# And BUILDING's commands for the Debian package build it there, its tests passing: Debian
# 11's CMake and debhelper are enough for debian/. Skipped, saying why, where no root can be
# made here.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

needs_root
tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/release" || finish
tarball=$(echo "$scratch/release"/sum4-*-Linux.tar.gz)
status=0
bash "$root_tool" --quiet --copy-in="$tarball" --copy-out="$scratch/got" bullseye \
    'cd /in && tar -xzf sum4-*-Linux.tar.gz && { ./sum4-*-Linux/bin/sum4 >/out/out 2>/out/err; echo $? >/out/status; }' \
    >"$scratch/root.log" 2>&1 || status=$?
if [ $status != 0 ]; then
    fail "no root of Debian 11 could be made, or the tarball not unpacked (status $status):"
    tail -n 30 "$scratch/root.log" | sed 's/^/    /'
elif [ "$(cat "$scratch/got/status")" = 0 ] && printf 'res is 4800' | cmp -s - "$scratch/got/out" &&
    [ ! -s "$scratch/got/err" ]; then
    pass "the tarball's program writes the result on Debian 11"
else
    fail "the tarball's program on Debian 11: status $(cat "$scratch/got/status"), output $(od -c "$scratch/got/out" | head -n 2), errors $(cat "$scratch/got/err")"
fi

# BUILDING's command for the package, but for its sudo (the root's user is root).
command=$(sed -n 's/^    sudo \(apt-get update && sudo apt-get build-dep .* && dpkg-buildpackage -us -uc -b\)$/\1/p' \
    "$tree/BUILDING.md")
command=${command//sudo /}
[ -n "$command" ] || { fail "BUILDING has no command for the Debian package"; finish; }
status=0
bash "$root_tool" --quiet --include=dpkg-dev --copy-in="$tree" --copy-out="$scratch/built" bullseye \
    "export DEBIAN_FRONTEND=noninteractive; cd /in/sum4 && { $command; } >/out/build.log 2>&1; cp ../sum4_*.deb /out/" \
    >"$scratch/root.log" 2>&1 || status=$?
if [ $status = 0 ] && [ -f "$(echo "$scratch/built"/sum4_*.deb)" ] && grep -q '100% tests passed' "$scratch/built/build.log"; then
    pass "BUILDING's command builds the .deb on Debian 11, its tests passing"
else
    fail "BUILDING's command did not build the .deb on Debian 11 (status $status):"
    { tail -n 30 "$scratch/root.log" "$scratch/built/build.log" 2>/dev/null || true; } | sed 's/^/    /'
fi
finish
