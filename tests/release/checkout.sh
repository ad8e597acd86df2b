#!/usr/bin/env bash
# make-release changes nothing of the checkout: a release leaves its .git as it was, and a
# checkout that differs from its commit (an edit, a staged one, two hidden by the index's
# flags, a new file) makes none, names each file, and keeps its index's entries and flags; a
# package built by hand from there says it is no release.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
before=$(snapshot "$tree/.git")
release "$tree" "$scratch/release" && unchanged "a release" "$before" "$tree/.git" &&
    pass "a release leaves .git as it was"

(
    cd "$tree"
    echo "// edited" >>src/main.cpp
    echo "// staged" >>src/sum4.h && git add src/sum4.h
    echo "// hidden" >>src/sum4.cpp && git update-index --assume-unchanged src/sum4.cpp
    echo "# hidden" >>tests/program.sh && git update-index --skip-worktree tests/program.sh
    touch "new file"
)
before=$(snapshot "$tree")
refused "a checkout with changes" "differ from the commit" sh -c 'cd "$1" && ./make-release "$2"' _ "$tree" "$scratch/out"
[ ! -e "$scratch/out" ] || fail "a checkout with changes: a release was made"
unchanged "a checkout with changes" "$before" "$tree"
want=$(printf '%s\n' ' M src/main.cpp' ' M src/sum4.cpp' ' M src/sum4.h' ' M tests/program.sh' '?? "new file"')
got=$(grep -E '^( M|\?\?) ' "$scratch/said" | LC_ALL=C sort)
[ "$got" = "$want" ] || fail "not each file that changed is named: $(diff <(echo "$want") <(echo "$got"))"
[ "$(git -C "$tree" diff --cached --name-only)" = src/sum4.h ] ||
    fail "the index lost what was staged: $(git -C "$tree" diff --cached --name-only)"
flags=$(git -C "$tree" ls-files -v src/sum4.cpp tests/program.sh)
[ "$flags" = "$(printf 'h src/sum4.cpp\nS tests/program.sh')" ] || fail "the index lost its flags: $flags"

if (cd "$tree" && cmake --preset package -B "$scratch/package" && cmake --build "$scratch/package" &&
    cd "$scratch/package" && cpack) >"$scratch/package.log" 2>&1; then
    grep -q 'This package is no release' "$scratch/package.log" ||
        fail "a package built by hand from a checkout with changes passes for a release"
else
    fail "the package build by hand failed:"
    sed 's/^/    /' "$scratch/package.log"
fi
finish
