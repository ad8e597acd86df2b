#!/usr/bin/env bash
# debian/ says what the program's own files say: its changelog's version is a Debian revision
# of the program's VERSION (CHANGELOG's), its description is the program's (DESCRIPTION, then
# packaging/description.txt), its copyright file gives LICENSE's holder, year and text; and
# README's command for the tests installs what Build-Depends names for them: each package
# that it marks <!nocheck>, and nothing that neither it nor build-essential names.
# Dpkg::Control::Info and Dpkg::Deps read debian/control as Debian's own tools do, and
# dpkg-parsechangelog the changelog.
# usage: debian_sources.sh SOURCE_DIR VERSION DESCRIPTION
set -euo pipefail
top=$1 version=$2 description=$3
fail=0
bad() { echo "FAIL: $*"; fail=1; }

debian_version=$(LC_ALL=C dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
[[ $debian_version = "$version"-[0-9]* ]] ||
    bad "debian/changelog's version $debian_version is not a Debian revision of the program's $version (CHANGELOG)"
want="$description
$(sed 's/^$/./' "$top/packaging/description.txt")"
got=$(perl -MDpkg::Control::Info -e '
    print Dpkg::Control::Info->new($ARGV[0])->get_pkg_by_idx(1)->{Description}, "\n"' "$top/debian/control")
[ "$got" = "$want" ] || bad "debian/control's Description is not the program's: $(diff <(echo "$want") <(echo "$got"))"

# LICENSE's text after its title, as a DEP-5 licence paragraph holds it.
holder=$(sed -n 's/^Copyright (c) \([0-9]*\) \(.*\)$/\1 \2/p' "$top/LICENSE")
want="Files: *
Copyright: $holder
License: Expat
$(sed -n '/^Permission/,$p' "$top/LICENSE" | sed 's/^$/./; s/^/ /')"
got=$(sed -n '/^Files: \*$/,/^$/p' "$top/debian/copyright" | sed '${/^$/d}')
[ "$got" = "$want" ] || bad "debian/copyright is not LICENSE's: $(diff <(echo "$want") <(echo "$got"))"

# Build-Depends, as apt-get build-dep reads it: what a build without its tests needs, and what the
# tests need too.
depends() { sh "$(dirname -- "$0")/build_depends.sh" "$top/debian/control" "$@" | LC_ALL=C sort -u; }
tests_only=$(LC_ALL=C comm -13 <(depends nocheck) <(depends))
readme=$(sed -n 's/^ *sudo apt-get update && sudo apt-get install -y --no-install-recommends \(.*\) && cmake --workflow --preset dev$/\1/p' \
    "$top/README.md" | tr ' ' '\n' | LC_ALL=C sort -u)
[ -n "$readme" ] || bad "README.md has no command that installs the tests' packages"
missing=$(LC_ALL=C comm -23 <(echo "$tests_only") <(echo "$readme"))
[ -z "$missing" ] || bad "README's command for the tests does not install $(echo $missing), which Build-Depends names for them"
# build-essential brings the compiler and dpkg-dev to every Debian build.
others=$(LC_ALL=C comm -13 <({ depends; printf '%s\n' g++ dpkg-dev; } | LC_ALL=C sort -u) <(echo "$readme"))
[ -z "$others" ] || bad "README's command for the tests installs $(echo $others), which Build-Depends does not name"

[ $fail = 0 ] && echo "debian/ says what the program's own files and README say"
exit $fail
