#!/usr/bin/env bash
# debian/ cross-builds, as Debian's own tools do it: in a minimal root of Debian 12
# (packaging/debian-root) with crossbuild-essential-arm64 and arm64 added to dpkg's
# architectures, `apt-get build-dep -a arm64 -P cross,nocheck ./` installs what the build needs
# and `dpkg-buildpackage -aarm64 -Pcross,nocheck -us -uc -b` makes an arm64 .deb, whose program
# is an AArch64 one. Beside crossbuild-essential, the root has the host's C and C++ runtimes
# (libc6 and libstdc++6 of arm64), whose shared libraries dpkg-shlibdeps reads for the
# packages' dependencies. Skipped, saying why, where no root can be made here.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

needs_root
tree=$scratch/sum4
scratch_commit "$tree"
status=0
bash "$root_tool" --quiet --include=crossbuild-essential-arm64,dpkg-dev --copy-in="$tree" \
    --copy-out="$scratch/got" bookworm \
    'set -e; export DEBIAN_FRONTEND=noninteractive; dpkg --add-architecture arm64 && apt-get update -q &&
     apt-get install -y -q --no-install-recommends libc6:arm64 libstdc++6:arm64 &&
     cd /in/sum4 && apt-get build-dep -y -q --no-install-recommends -a arm64 -P cross,nocheck ./ &&
     dpkg-buildpackage -aarm64 -Pcross,nocheck -us -uc -b >/out/build.log 2>&1 &&
     cp ../sum4_*_arm64.deb /out/' >"$scratch/root.log" 2>&1 || status=$?
deb=$(echo "$scratch/got"/sum4_*_arm64.deb)
if [ $status != 0 ] || [ ! -f "$deb" ]; then
    fail "no arm64 .deb was cross-built in a root of Debian 12 (status $status):"
    { tail -n 30 "$scratch/root.log" "$scratch/got/build.log" 2>/dev/null || true; } | sed "s/^/    /"
    finish
fi
dpkg -x "$deb" "$scratch/deb"
machine=$(readelf -h "$scratch/deb/usr/bin/sum4" | sed -n 's/^ *Machine: *//p')
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] && [ "$machine" = AArch64 ] &&
    pass "cross-built on Debian 12: ${deb##*/}, whose sum4 is an $machine program" ||
    fail "the cross-built ${deb##*/} is for $(dpkg-deb -f "$deb" Architecture), its program for $machine"
finish
