#!/usr/bin/env bash
# Whether the newest entry of a Debian changelog makes a release of the program's VERSION:
# an entry for the package NAME, released (not UNRELEASED), of the version VERSION-REVISION
# (a Debian revision of that upstream version, never a native one), signed by a person of the
# project's and dated as it is written. dpkg-parsechangelog, Debian's own reader, reads it.
# Prints the Debian version; otherwise names the line to mend, and exits 1.
# usage: debian-release.sh CHANGELOG NAME VERSION
set -euo pipefail
changelog=$1 name=$2 upstream=$3
fail() { printf '%s\n' "$*" >&2; exit 1; }

# In the C locale: the caller's may be one that the machine lacks, which perl warns of. It only
# warns of an entry that it cannot read, and then leaves its fields out.
error=$(LC_ALL=C dpkg-parsechangelog -l "$changelog" 2>&1 >/dev/null) && [ -z "$error" ] ||
    fail "Cannot read the newest entry of $changelog (dpkg-parsechangelog): $error"
fields=$(LC_ALL=C dpkg-parsechangelog -l "$changelog")
field() { sed -n "s/^$1: //p" <<<"$fields"; }
source=$(field Source) version=$(field Version) distribution=$(field Distribution)
maintainer=$(field Maintainer) date=$(field Date) timestamp=$(field Timestamp)

[ "$source" = "$name" ] ||
    fail "The newest entry of $changelog is for the package \"$source\", not $name: a release's entry begins \"$name ($upstream-1)\"."
[[ $version = "$upstream"-[0-9]* && ${version#"$upstream"-} =~ ^[0-9A-Za-z.+~]+$ ]] ||
    fail "The newest entry of $changelog is for the version $version, which is not a Debian revision of $name's own version $upstream (CHANGELOG): write $upstream-1, or $upstream-2 and on for a new Debian revision of it."
[ "$distribution" != UNRELEASED ] ||
    fail "The newest entry of $changelog is UNRELEASED, which is work between releases: release it with \`dch -c $changelog -m -r \"\"\` (which also dates it now) and commit that."

# Where the newest entry is signed: " -- NAME <ADDRESS>  DATE".
where="$changelog, line $(grep -n -m1 '^ -- ' "$changelog" | cut -d: -f1),"
# dch signs as the user it runs as where DEBEMAIL is not set: root, at the machine's name.
lower=${maintainer,,}
if ! [[ $lower =~ ^([^\<\>@]+)\ \<([^\<\>@\ ]+)@([^\<\>@\ ]+\.[a-z0-9-]+)\>$ ]] ||
    [ "${BASH_REMATCH[1]}" = root ] || [ "${BASH_REMATCH[2]}" = root ] ||
    [ "${BASH_REMATCH[3]}" = "$(hostname)" ]; then
    fail "$where signs the newest entry as \"$maintainer\", who is no maintainer of the project's: a release is signed with a name and an address at a domain, as the entry before it is. Write the project's there (dch -m keeps the previous entry's maintainer)."
fi

# The date as written must be the one that the time says: dpkg-parsechangelog reads a day that
# does not exist, or a zone past 23:59, as some other time, and takes any weekday.
written=$date
[[ ! $written =~ ^([A-Z][a-z][a-z]),\ ([0-9])\ (.*)$ ]] ||
    written="${BASH_REMATCH[1]}, 0${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
rendered=""
if [[ $timestamp =~ ^[0-9]+$ && $written =~ \ ([+-])([01][0-9]|2[0-3])([0-5][0-9])$ ]]; then
    zone=${BASH_REMATCH[1]}${BASH_REMATCH[2]}${BASH_REMATCH[3]}
    offset=$((10#${BASH_REMATCH[2]} * 3600 + 10#${BASH_REMATCH[3]} * 60))
    [ "${BASH_REMATCH[1]}" = + ] || offset=$((-offset))
    local_time=$((timestamp + offset))
    rendered=$(LC_ALL=C date -u -d "@$local_time" "+%a, %d %b %Y %H:%M:%S $zone")
fi
[ "$rendered" = "$written" ] ||
    fail "$where dates the newest entry \"$date\", which is not a time as written (it reads as \"$rendered\"): write the date as \`date -R\` gives it, a zone from -2359 to +2359 and the weekday of that day."
echo "$version"
