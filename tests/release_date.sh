#!/usr/bin/env bash
# Checks the facts of a release that the changelog gives, on small changelogs made here: the
# time of its newest entry, or SOURCE_DATE_EPOCH where that is set; and an error, not a guess,
# for a malformed time or entry, or a version that is not the project's.
# usage: release_date.sh CMAKE RELEASE-SCRIPT
set -euo pipefail

cmake=$1 script=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset SOURCE_DATE_EPOCH

# changelog NAME VERSION TRAILER-DATE: a changelog with one entry.
changelog() {
    printf '%s\n' "sum4 ($2) unstable; urgency=medium" "" "  * A release." "" \
        " -- A Maintainer <a@example.org>  $3" >"$tmp/$1"
}
changelog good 1.0.0 "Sat, 14 Nov 2026 22:13:20 +0000"
changelog zone 1.0.0 "Sun, 15 Nov 2026 01:13:20 +0300"
changelog newer 1.0.1 "Sat, 14 Nov 2026 22:13:20 +0000"
changelog bad_date 1.0.0 "Sat, 41 Nov 2026 22:13:20 +0000"
printf 'sum4 (1.0.0) unstable; urgency=medium\n\n  * No trailer.\n' >"$tmp/no_trailer"

# Each row: changelog, SOURCE_DATE_EPOCH ("-" for unset), then the time, or "error" and words
# the error must hold.
cases=(
    "good - 1794694400"
    "zone - 1794694400"
    "good 1234567890 1234567890"
    "good 0 0"
    "good '' error SOURCE_DATE_EPOCH"
    "good soon error SOURCE_DATE_EPOCH"
    "good -5 error SOURCE_DATE_EPOCH"
    "good '12 34' error SOURCE_DATE_EPOCH"
    "bad_date - error 'non-conformant date'"
    "no_trailer - error 'expected more change data or trailer'"
    "newer - error 'is for version \"1.0.1\", but project() in CMakeLists.txt gives 1.0.0'"
    "newer 1234567890 error 'is for version \"1.0.1\"'"
)

fail=0
for row in "${cases[@]}"; do
    eval "set -- $row"
    log=$1 epoch=$2 want=$3 words=${4:-}
    env=()
    [ "$epoch" = - ] || env=("SOURCE_DATE_EPOCH=$epoch")
    status=0
    got=$(env "${env[@]}" "$cmake" -D "changelog=$tmp/$log" -D version=1.0.0 -P "$script" \
        2>"$tmp/err") || status=$?
    if [ "$want" = error ]; then
        # CMake folds long messages: compare with the line breaks taken out.
        if [ "$status" = 0 ] || ! tr -s '\n ' ' ' <"$tmp/err" | grep -qF "$words"; then
            echo "$row: want an error saying $words, got status $status, output '$got':"
            cat "$tmp/err"; fail=1
        fi
    elif [ "$status" != 0 ] || [ "$got" != "$want" ]; then
        echo "$row: want $want, got status $status, output '$got':"; cat "$tmp/err"; fail=1
    fi
done
exit $fail
