#!/usr/bin/env bash
# debian/rules honours DEB_BUILD_OPTIONS as Debian's policy (4.9.1) asks, and its log shows every
# compiler command with its flags (4.9): each row is a build of the .deb by
# `dpkg-buildpackage -us -uc -b` in a clean clone, with those options, and what its log and
# packages must show.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
# Each row: DEB_BUILD_OPTIONS, then what must hold, each a word: jN (ninja runs N jobs), tests
# (the tests are built and run) or notests, stripped (with a debug symbols package) or
# unstripped (and none), O2 or O0 (the compiler's optimisation).
rows=(
    "parallel=1 nocheck|j1 notests stripped O2"
    "parallel=3 nocheck|j3 notests stripped O2"
    "nostrip nocheck parallel=2|j2 notests unstripped O2"
    "noopt nocheck parallel=2|j2 notests stripped O0"
    "parallel=4|j4 tests stripped O2"
)
for row in "${rows[@]}"; do
    options=${row%%|*} want=${row#*|}
    scratch_git "$tree" clean -fdxq
    rm -f "$scratch"/sum4*.deb "$scratch"/sum4_*
    if ! (cd "$tree" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b) >"$scratch/build.log" 2>&1; then
        fail "DEB_BUILD_OPTIONS=\"$options\": the build failed:"
        tail -n 30 "$scratch/build.log" | sed 's/^/    /'
        continue
    fi
    log=$scratch/build.log
    deb=$(echo "$scratch"/sum4_*.deb)
    rm -rf "$scratch/deb"
    dpkg -x "$deb" "$scratch/deb"
    # Every compile of the program's own files, as the compiler was run.
    compiles=$(grep -E '(^| )-c [^ ]*src/(main|sum4|write_error)\.cpp( |$)' "$log" || true)
    wrong=()
    [ "$(wc -l <<<"$compiles")" -ge 3 ] && ! grep -q 'Building CXX object' "$log" ||
        wrong+=("its log does not show every compiler command")
    while IFS= read -r line; do
        [[ $line = *-fstack-protector-strong* && $line = *-Werror=format-security* ]] ||
            wrong+=("a compile without Debian's flags: $line")
    done <<<"$compiles"
    for word in $want; do
        case $word in
        j*) grep -qE "(^| )ninja -j${word#j} -v( |$)" "$log" || wrong+=("ninja ran no ${word#j} jobs") ;;
        tests) grep -q '100% tests passed' "$log" || wrong+=("the tests did not run") ;;
        notests) ! grep -qE 'tests passed|ctest' "$log" || wrong+=("the tests ran") ;;
        stripped)
            ! readelf -S "$scratch/deb/usr/bin/sum4" | grep -q '\.symtab' && [ -f "$(echo "$scratch"/sum4-dbgsym_*.deb)" ] ||
                wrong+=("the program is not stripped, or has no debug symbols package") ;;
        unstripped)
            readelf -S "$scratch/deb/usr/bin/sum4" | grep -q '\.symtab' && [ ! -e "$(echo "$scratch"/sum4-dbgsym_*.deb)" ] ||
                wrong+=("the program is stripped, or has a debug symbols package") ;;
        O2 | O0)
            other=O2
            [ "$word" = O2 ] && other=O0
            ! grep -q -- "-$other" <<<"$compiles" && grep -q -- "-$word" <<<"$compiles" ||
                wrong+=("the program is not compiled with -$word alone") ;;
        esac
        # (Fortified only where optimised, as dpkg-buildflags gives it.)
        case $word in
        O2) ! grep -v -- -D_FORTIFY_SOURCE= <<<"$compiles" | grep -q . || wrong+=("a compile is not fortified") ;;
        esac
    done
    if [ ${#wrong[@]} = 0 ]; then
        pass "DEB_BUILD_OPTIONS=\"$options\": $want"
    else
        fail "DEB_BUILD_OPTIONS=\"$options\": $(printf '%s; ' "${wrong[@]}")"
    fi
done
finish
