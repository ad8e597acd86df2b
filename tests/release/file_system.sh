#!/usr/bin/env bash
# The same bytes whatever file system the release is built on: made with TMPDIR on a tmpfs of
# the check's own (mounted in a mount namespace of its own, a user namespace's where this is not
# root, where only the check sees it) and on the file system of the build tree, the two
# releases are the same. Sizes that a file system rounds, as
# an archive's installed size could take them, are the build's own, not the disk's.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

"${own_mounts[@]}" true 2>/dev/null || skip "no mount namespace can be made here, to mount a tmpfs in"
tree=$scratch/sum4
scratch_commit "$tree"
# The build tree's file system: where the fixture is, or else this check's own scratch folder.
disk=${SUM4_FIXTURE_DIR:-$scratch}
mkdir -p "$disk"
disk_tmp=$(mktemp -d -p "$disk" file_system.XXXXXX)
trap 'rm -rf --one-file-system -- "$disk_tmp" "$scratch"' EXIT
release "$tree" "$scratch/on-disk" TMPDIR="$disk_tmp" || finish
# shellcheck disable=SC2016 # for the shell in the namespace
if "${own_mounts[@]}" sh -c 'mkdir "$0" && mount -t tmpfs -o size=2g tmpfs "$0" &&
    cd "$1" && TMPDIR=$0 exec ./make-release "$2"' "$scratch/tmpfs" "$tree" "$scratch/on-tmpfs" \
    >"$scratch/on-tmpfs.log" 2>&1; then
    types="$(stat -f -c %T "$disk_tmp") and tmpfs"
    [ "$(stat -f -c %T "$disk_tmp")" != tmpfs ] ||
        echo "left out: another file system than tmpfs, for the build tree is on one too"
    same_release "$scratch/on-disk" "$scratch/on-tmpfs"
    pass "built on $types"
else
    fail "the release on a tmpfs was not made:"
    sed 's/^/    /' "$scratch/on-tmpfs.log"
fi
finish
