#!/usr/bin/env bash
# Checks the facts of a release that the changelogs give, on small changelogs made here.
# The program's own (CHANGELOG, read by CMake alone): the version and time of its newest entry,
# or SOURCE_DATE_EPOCH where that is set, within the range that every package can hold; an
# error, not a guess, for a malformed time or entry. With DEBIAN-SCRIPT (debian-release.sh),
# the Debian changelog's entry that releases it: this package, a Debian revision of the
# program's version, released, signed by a person and dated as it is written.
# usage: release_date.sh CMAKE RELEASE-SCRIPT [DEBIAN-SCRIPT]
set -euo pipefail

cmake=$1 script=$2 debian=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset SOURCE_DATE_EPOCH
fail=0

# expect ROW WANT STATUS OUTPUT: the row gave the output WANT, or "error WORDS" an error saying
# WORDS (in the error output, $tmp/err).
expect() {
    local row=$1 want=$2 status=$3 got=$4
    if [[ $want = error* ]]; then
        # CMake folds long messages: compare with the line breaks taken out.
        if [ "$status" = 0 ] || ! grep -qF -- "${want#error }" <<<"$(tr -s '\n ' ' ' <"$tmp/err")"; then
            echo "$row: want an error saying ${want#error }, got status $status, output '$got':"
            cat "$tmp/err"; fail=1
        fi
    elif [ "$status" != 0 ] || [ "$got" != "$want" ]; then
        echo "$row: want $want, got status $status, output '$got':"; cat "$tmp/err"; fail=1
    fi
}

range='is not one that every package can hold: it must be from 315576060'
# Each row: the newest entry's first line, SOURCE_DATE_EPOCH ("-" for unset), "time" or
# "version", then what is printed, or "error" and words the error must hold.
cases=(
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' - time 1794694400"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' - version 1.0.0"
    "'sum4 2.30.400 (2000-02-29 23:59:59 UTC)' - version 2.30.400"
    "'sum4 1.0.0 (2000-02-29 23:59:59 UTC)' - time 951868799"
    "'sum4 1.0.0 (1980-01-01 12:01:00 UTC)' - time 315576060"
    "'sum4 1.0.0 (2106-02-07 06:28:15 UTC)' - time 4294967295"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' 1234567890 time 1234567890"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' 315576059 time error '$range'"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' 0 time error '$range'"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' 4294967296 time error '$range'"
    "'sum4 1.0.0 (1980-01-01 12:00:59 UTC)' - time error '$range'"
    "'sum4 1.0.0 (1926-11-14 22:13:20 UTC)' - time error '(the newest entry of'"
    "'sum4 1.0.0 (2107-11-14 22:13:20 UTC)' - time error '$range'"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' '' time error SOURCE_DATE_EPOCH"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' soon time error SOURCE_DATE_EPOCH"
    "'sum4 1.0.0 (2026-11-14 22:13:20 UTC)' '12 34' time error SOURCE_DATE_EPOCH"
    "'sum4 1.0.0 (2026-02-31 22:13:20 UTC)' - time error 'is not a time as written (it reads as 2026-03-03 22:13:20 UTC)'"
    "'sum4 1.0.0 (2026-11-14 24:13:20 UTC)' - time error 'is not a time as written'"
    "'sum4 1.0.0 (2026-13-14 22:13:20 UTC)' - time error 'is not a time as written'"
    "'sum4 1.0.0 (2026-11-14 22:13:20 +0100)' - time error 'line 1: the newest entry does not begin'"
    "'sum4 1.0 (2026-11-14 22:13:20 UTC)' - version error 'does not begin with its version MAJOR.MINOR.PATCH'"
    "'sum4 (1.0.0) unstable; urgency=medium' - version error 'does not begin with its version'"
    "'other 1.0.0 (2026-11-14 22:13:20 UTC)' - version error 'does not begin with its version'"
    "'sum4 1.0.65536 (2026-11-14 22:13:20 UTC)' - version error 'must be from 0 to 65535'"
)
for row in "${cases[@]}"; do
    eval "set -- $row"
    printf '%s\n\n  * A release.\n' "$1" >"$tmp/CHANGELOG"
    env=()
    [ "$2" = - ] || env=("SOURCE_DATE_EPOCH=$2")
    status=0
    got=$(env "${env[@]}" "$cmake" -D "changelog=$tmp/CHANGELOG" -D name=sum4 -D "print=$3" \
        -P "$script" 2>"$tmp/err") || status=$?
    expect "$row" "${*:4}" "$status" "$got"
done

if [ -n "$debian" ]; then
    # changelog TRAILER-DATE [FIRST-LINE [MAINTAINER]]: a Debian changelog with one entry.
    changelog() {
        printf '%s\n' "${2:-sum4 (1.0.0-1) unstable; urgency=medium}" "" "  * A release." "" \
            " -- ${3:-A Maintainer <a@example.org>}  $1" >"$tmp/changelog"
    }
    good="Sat, 14 Nov 2026 22:13:20 +0000"
    first="sum4 (1.0.0-1) unstable; urgency=medium"
    # Each row: the trailer's date, the first line, the maintainer, then the Debian version
    # printed, or "error" and words the error must hold.
    cases=(
        "'$good' '$first' '' 1.0.0-1"
        "'Sun, 15 Nov 2026 01:13:20 +0300' '$first' '' 1.0.0-1"
        "'Sun, 1 Nov 2026 22:13:20 +0000' '$first' '' 1.0.0-1"
        "'$good' 'sum4 (1.0.0-2.1) unstable; urgency=medium' '' 1.0.0-2.1"
        "'$good' 'sum4 (1.0.0) unstable; urgency=medium' '' error 'is for the version 1.0.0, which is not a Debian revision of sum4'"
        "'$good' 'sum4 (1.0.1-1) unstable; urgency=medium' '' error 'which is not a Debian revision'"
        "'$good' 'sum4 (1.0.0-) unstable; urgency=medium' '' error 'Cannot read the newest entry'"
        "'Sat, 41 Nov 2026 22:13:20 +0000' '$first' '' error 'Cannot read the newest entry'"
        "'$good' 'sum4 (1.0.0-1) UNRELEASED; urgency=medium' '' error 'is UNRELEASED, which is work between releases: release it with \`dch -c'"
        "'$good' 'other (1.0.0-1) unstable; urgency=medium' '' error 'is for the package \"other\", not sum4'"
        "'Sun, 14 Nov 2026 22:13:20 +0000' '$first' '' error 'line 5, dates the newest entry \"Sun, 14 Nov 2026 22:13:20 +0000\", which is not a time as written (it reads as \"Sat, 14 Nov'"
        "'Sun, 31 Feb 2026 22:13:20 +0000' '$first' '' error 'it reads as \"Tue, 03 Mar 2026 22:13:20 +0000\"'"
        "'Sun, 15 Nov 2026 22:13:20 +2400' '$first' '' error 'which is not a time as written'"
        "'$good' '$first' 'root <root@build.example.org>' error 'line 5, signs the newest entry as \"root <root@build.example.org>\", who is no maintainer'"
        "'$good' '$first' 'A Maintainer <a@buildbox>' error 'signs the newest entry as \"A Maintainer <a@buildbox>\"'"
        "'$good' '$first' 'A Maintainer <root@example.org>' error 'signs the newest entry as \"A Maintainer <root@example.org>\"'"
    )
    for row in "${cases[@]}"; do
        eval "set -- $row"
        changelog "$1" "$2" "${3:-}"
        status=0
        got=$(bash "$debian" "$tmp/changelog" sum4 1.0.0 2>"$tmp/err") || status=$?
        expect "$row" "${*:4}" "$status" "$got"
    done
    printf 'sum4 (1.0.0-1) unstable; urgency=medium\n\n  * No trailer.\n' >"$tmp/changelog"
    status=0
    got=$(bash "$debian" "$tmp/changelog" sum4 1.0.0 2>"$tmp/err") || status=$?
    expect "no trailer" "error expected more change data or trailer" "$status" "$got"
fi
exit $fail
