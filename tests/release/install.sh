#!/usr/bin/env bash
# The install rules: cmake --install, under umask 077, to a path with a space, puts the program,
# its manual page and its docs, each the build's or the sources' own and nothing else, in
# folders that anyone can read; and the configure, build and packages work in a locale that the
# machine lacks, as from an ssh session whose language it has not generated, where perl's
# warnings of it are no failure.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
prefix="$scratch/a prefix"
if (cd "$tree" && cmake --preset release && cmake --build --preset release &&
    umask 077 && cmake --install build/release --prefix "$prefix") >"$scratch/install.log" 2>&1; then
    before=$failures
    "$prefix/bin/sum4" >"$scratch/out" || fail "the installed program failed"
    printf 'res is 4800' | cmp -s - "$scratch/out" || fail "the installed program printed: $(od -c "$scratch/out" | sed -n 1,3p)"
    # Exactly these files, each the one that the build made or the sources hold.
    got=$(cd "$prefix" && find . ! -type d | LC_ALL=C sort)
    want=$(printf './%s\n' bin/sum4 share/doc/sum4/CHANGELOG share/doc/sum4/LICENSE share/man/man1/sum4.1)
    [ "$got" = "$want" ] || fail "the install holds other files than it should: $(diff <(echo "$want") <(echo "$got") || true)"
    for file in bin/sum4:build/release/sum4 share/man/man1/sum4.1:build/release/packaging/sum4.1 \
        share/doc/sum4/LICENSE:LICENSE share/doc/sum4/CHANGELOG:CHANGELOG; do
        cmp -s "$prefix/${file%%:*}" "$tree/${file#*:}" || fail "the installed ${file%%:*} is not ${file#*:}"
    done
    wrong=$(find "$prefix" -type d ! -perm 0755)
    [ -z "$wrong" ] || fail "installed folders that are not 0755 under umask 077: $wrong"
    [ "$failures" != "$before" ] || pass "installed under umask 077 to a path with a space"
else
    fail "the release build or its install failed:"
    sed 's/^/    /' "$scratch/install.log"
fi

[ "$(locale -a 2>/dev/null | grep -cix 'xx_YY.utf-\{0,1\}8')" = 0 ] || { fail "the machine has the locale xx_YY"; finish; }
if (cd "$tree" && export LANG=xx_YY.UTF-8 LC_ALL=xx_YY.UTF-8 && cmake --preset package &&
    cmake --build --preset package && cd build/package && cpack) >"$scratch/package.log" 2>&1; then
    pass "configured, built and packaged in the locale xx_YY.UTF-8, which the machine lacks"
else
    fail "the package build in a locale that the machine lacks failed:"
    sed 's/^/    /' "$scratch/package.log"
fi
finish
