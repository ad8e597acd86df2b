#!/usr/bin/env bash
# Checks the facts of a release that the changelog gives, on small changelogs made here: the
# time of its newest entry, or SOURCE_DATE_EPOCH where that is set, within the range that every
# package can hold; an error, not a guess, for a malformed time or entry; and, for a release,
# an entry that releases this package, signed by a person and dated as it is written.
# usage: release_date.sh CMAKE RELEASE-SCRIPT
set -euo pipefail

cmake=$1 script=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset SOURCE_DATE_EPOCH

# changelog NAME TRAILER-DATE [FIRST-LINE [MAINTAINER]]: a changelog with one entry.
changelog() {
    printf '%s\n' "${3:-sum4 (1.0.0) unstable; urgency=medium}" "" "  * A release." "" \
        " -- ${4:-A Maintainer <a@example.org>}  $2" >"$tmp/$1"
}
first="sum4 (1.0.0) unstable; urgency=medium"
changelog good "Sat, 14 Nov 2026 22:13:20 +0000"
changelog zone "Sun, 15 Nov 2026 01:13:20 +0300"
changelog bad_date "Sat, 41 Nov 2026 22:13:20 +0000"
changelog y1926 "Sun, 14 Nov 1926 22:13:20 +0000"
changelog y2107 "Sat, 14 Nov 2107 22:13:20 +0000"
changelog unreleased "Sat, 14 Nov 2026 22:13:20 +0000" "sum4 (1.0.1) UNRELEASED; urgency=medium"
changelog other "Sat, 14 Nov 2026 22:13:20 +0000" "other (1.0.0) unstable; urgency=medium"
changelog weekday "Sun, 14 Nov 2026 22:13:20 +0000"
changelog feb31 "Sun, 31 Feb 2026 22:13:20 +0000"
changelog zone2400 "Sun, 15 Nov 2026 22:13:20 +2400"
changelog one_digit "Sun, 1 Nov 2026 22:13:20 +0000"
changelog root "Sat, 14 Nov 2026 22:13:20 +0000" "$first" "root <root@build.example.org>"
changelog at_host "Sat, 14 Nov 2026 22:13:20 +0000" "$first" "A Maintainer <a@buildbox>"
changelog root_address "Sat, 14 Nov 2026 22:13:20 +0000" "$first" "A Maintainer <root@example.org>"
printf 'sum4 (1.0.0) unstable; urgency=medium\n\n  * No trailer.\n' >"$tmp/no_trailer"

range='is not one that every package can hold: it must be from 315576060'
# Each row: changelog, SOURCE_DATE_EPOCH ("-" for unset), "build" or "release", then the time,
# or "error" and words the error must hold.
cases=(
    "good - build 1794694400"
    "zone - build 1794694400"
    "good - release 1794694400"
    "good 1234567890 build 1234567890"
    "good 315576060 build 315576060"
    "good 4294967295 build 4294967295"
    "good 315576059 build error '$range'"
    "good 0 build error '$range'"
    "good 4294967296 build error '$range'"
    "good 1794694400000 release error '$range'"
    "y1926 - build error '(the date of the newest entry of'"
    "y1926 - release error '$range'"
    "y2107 - build error '$range'"
    "good '' build error SOURCE_DATE_EPOCH"
    "good soon build error SOURCE_DATE_EPOCH"
    "good -5 build error SOURCE_DATE_EPOCH"
    "good '12 34' build error SOURCE_DATE_EPOCH"
    "bad_date - build error 'non-conformant date'"
    "no_trailer - build error 'expected more change data or trailer'"
    "unreleased - build 1794694400"
    "unreleased - release error 'is UNRELEASED, which is work between releases: release it with \`dch -c'"
    "zone - release 1794694400"
    "one_digit - release 1793571200"
    "weekday - build 1794694400"
    "weekday - release error 'line 5, dates the newest entry \"Sun, 14 Nov 2026 22:13:20 +0000\", which is not a time as written (it reads as \"Sat, 14 Nov'"
    "feb31 - release error 'it reads as \"Tue, 03 Mar 2026 22:13:20 +0000\"'"
    "zone2400 - release error 'which is not a time as written'"
    "root 1234567890 build 1234567890"
    "root - release error 'line 5, signs the newest entry as \"root <root@build.example.org>\", who is no maintainer'"
    "at_host - release error 'signs the newest entry as \"A Maintainer <a@buildbox>\"'"
    "root_address - release error 'signs the newest entry as \"A Maintainer <root@example.org>\"'"
    "other - build 1794694400"
    "other - release error 'is for the package \"other\", not sum4'"
)

fail=0
for row in "${cases[@]}"; do
    eval "set -- $row"
    log=$1 epoch=$2 mode=$3 want=$4 words=${5:-}
    env=()
    [ "$epoch" = - ] || env=("SOURCE_DATE_EPOCH=$epoch")
    release=OFF
    [ "$mode" = release ] && release=ON
    status=0
    got=$(env "${env[@]}" "$cmake" -D "changelog=$tmp/$log" -D name=sum4 -D release=$release \
        -P "$script" 2>"$tmp/err") || status=$?
    if [ "$want" = error ]; then
        # CMake folds long messages: compare with the line breaks taken out.
        if [ "$status" = 0 ] || ! grep -qF -- "$words" <<<"$(tr -s '\n ' ' ' <"$tmp/err")"; then
            echo "$row: want an error saying $words, got status $status, output '$got':"
            cat "$tmp/err"; fail=1
        fi
    elif [ "$status" != 0 ] || [ "$got" != "$want" ]; then
        echo "$row: want $want, got status $status, output '$got':"; cat "$tmp/err"; fail=1
    fi
done
exit $fail
