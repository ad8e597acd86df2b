#!/usr/bin/env bash
# The packages list their entries in name order, whatever order the file system gives: made in
# temporary folders that disorderfs shows with every directory's entries reversed, each file of
# the release is the same bytes. (Whatever order a directory has, it or its reverse is not name
# order.) It needs FUSE; where FUSE cannot be mounted, it is skipped.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

[ -e /dev/fuse ] || skip "FUSE cannot be mounted here: there is no /dev/fuse"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "FUSE cannot be mounted here: this user cannot open /dev/fuse"
tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish
mkdir "$scratch/in-order" "$scratch/reversed"
disorderfs --quiet --reverse-dirents=yes --shuffle-dirents=no "$scratch/in-order" "$scratch/reversed" ||
    skip "disorderfs cannot mount here"
trap '{ fusermount3 -u "$scratch/reversed" 2>/dev/null || true; } && rm -rf --one-file-system -- "$scratch"' EXIT
made=0
release "$tree" "$scratch/reversed-out" TMPDIR="$scratch/reversed" || made=1
fusermount3 -u "$scratch/reversed"
[ $made != 0 ] || same_release "$scratch/plain" "$scratch/reversed-out"
finish
