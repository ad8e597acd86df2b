#!/usr/bin/env bash
# debian/ says what the rest of the tree says: its copyright file gives LICENSE's holder, year
# and text, and README's command for the tests installs what Build-Depends names for them: each
# package that it marks <!nocheck>, and nothing that neither it nor build-essential names.
# Dpkg::Control::Info and Dpkg::Deps read debian/control as Debian's own tools do.
# usage: debian_sources.sh SOURCE_DIR
set -euo pipefail
top=$1
fail=0
bad() { echo "FAIL: $*"; fail=1; }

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

[ $fail = 0 ] && echo "debian/ says what LICENSE and README say"
exit $fail
