#!/usr/bin/env bash
# reprotest builds twice from a copy of the tree, the second time with the build path,
# environment, kernel, ASLR, CPU count, time, file order, host and domain name, home, locale,
# PATH, time zone and umask all changed, and compares what is built with diffoscope: for the
# Debian build, which the variations of the environment all reach, and for the
# release, which make-release builds in a clean environment of its own, so that they reach only
# what it does before (its temporary folders are put in the tree's build/, so that the build path
# and the file order reach its builds). It cannot change the user (run other_user for that);
# without user namespaces or FUSE it cannot change the host name or the file order, and says so.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
vary=+all,-user_group
unshare -r --uts true 2>/dev/null || { echo "no user namespaces: host and domain name stay"; vary+=,-domain_host; }
[ -r /dev/fuse ] && [ -w /dev/fuse ] || { echo "no FUSE: the file order stays"; vary+=,-fileordering; }
cd "$tree"
# The Debian build as a Debian developer runs it (without its tests, which faketime would
# disturb): the .deb and its debug symbols.
if reprotest --vary="$vary" --min-cpus=2 \
    'DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b -Pnocheck && mkdir -p build/debian &&
     cp ../sum4_*.deb ../sum4-dbgsym_*.deb build/debian/' \
    'build/debian/*' >"$scratch/packages.log" 2>&1; then
    pass "the Debian build is the same bytes under every variation"
else
    fail "the Debian build differs, or did not build under a variation:"
    # What the build said of its own failure, which reprotest's long traceback would push out.
    grep -E '(error|Error|ERROR|FAILED|failed)[: ]' "$scratch/packages.log" | grep -vE 'AutopkgtestError|raise _type' |
        tail -n 20 | sed 's/^/    /' || true
    tail -n 60 "$scratch/packages.log" | sed 's/^/    /'
fi
mkdir "$scratch/out"
# shellcheck disable=SC2016 # for the shell that reprotest starts in the tree
if reprotest --vary="$vary" --min-cpus=2 \
    'out=$(mktemp -d -p '"'$scratch/out'"') && rmdir "$out" && mkdir -p build/tmp &&
     TMPDIR=$PWD/build/tmp ./make-release "$out" && mkdir -p build/release &&
     cp "$out"/* build/release/ && rm -rf "$out"' 'build/release/*' >"$scratch/release.log" 2>&1; then
    pass "the release is the same bytes under every variation"
else
    fail "the release differs:"
    tail -n 60 "$scratch/release.log" | sed 's/^/    /'
fi
finish
