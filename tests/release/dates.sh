#!/usr/bin/env bash
# The first and the last second that every package can hold, 1980-01-01 12:01:00 and
# 2106-02-07 06:28:15 UTC, date all of a release made with SOURCE_DATE_EPOCH (shipped.sh checks
# every entry); the second is made with a relative TMPDIR, which is left empty.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
mkdir "$tree/../tmp"
tmpdir=${TMPDIR:-/tmp}
for epoch in 315576060 4294967295; do
    release "$tree" "$scratch/at-$epoch" SOURCE_DATE_EPOCH="$epoch" TMPDIR="$tmpdir" || continue
    tmpdir=../tmp
    if SOURCE_DATE_EPOCH=$epoch shipped "$tree" "$scratch/at-$epoch" >"$scratch/said" 2>&1; then
        pass "every date of a release at $epoch is $(date -u -d "@$epoch" '+%F %T')"
    else
        fail "a release at $epoch:"
        sed 's/^/    /' "$scratch/said"
    fi
done
[ -z "$(ls -A "$scratch/tmp")" ] || fail "the relative TMPDIR keeps $(ls -A "$scratch/tmp")"
finish
