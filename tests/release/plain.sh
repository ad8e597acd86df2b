#!/usr/bin/env bash
# The fixture of the checks that compare with the release of the working tree made with nothing
# set: that release, made once for the run, from the scratch commit that every check makes of
# the same files, in SUM4_FIXTURE_DIR (plain_release copies it).
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

fixture=${SUM4_FIXTURE_DIR:?ctest gives the fixture its folder}
rm -rf --one-file-system -- "$fixture"
mkdir -p "$fixture"
scratch_commit "$fixture/sum4"
release "$fixture/sum4" "$fixture/plain" || finish
pass "the plain release of $(scratch_git "$fixture/sum4" rev-parse --short HEAD)"
finish
