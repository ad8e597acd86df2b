#!/usr/bin/env bash
# From a path with a space and letters that are not ASCII, the release is the same bytes.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish
dir="$scratch/a path ünïcødé"
mkdir -p "$dir/tmp"
git clone -q --no-hardlinks "$tree" "$dir/sum4"
release "$dir/sum4" "$dir/out" TMPDIR="$dir/tmp" && same_release "$scratch/plain" "$dir/out"
finish
