#!/usr/bin/env bash
# The source tarball, unpacked alone with a git on PATH that fails, builds and passes the tests,
# asking nothing of git, and its package builds make the release's packages; its files, made a
# commit of their own (of another time) in a new repository, make the same release, but for
# the source tarball and the buildinfo, which name that other commit.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
release "$tree" "$scratch/plain" || finish
tarball=$(echo "$scratch/plain"/sum4-*[0-9].tar.gz)
fakes=$scratch/no-git
mkdir "$scratch/alone" "$fakes"
printf '#!/bin/sh\necho "git: not here" >&2\nexit 127\n' >"$fakes/git"
chmod +x "$fakes/git"
tar -xzf "$tarball" -C "$scratch/alone"
alone=$(echo "$scratch/alone"/sum4-*)
if (
    cd "$alone"
    export PATH=$fakes:$PATH
    for preset in dev package package-linux; do
        cmake --preset $preset && cmake --build --preset $preset || exit
        [ $preset != dev ] || ctest --preset dev || exit
        [ $preset = dev ] || cpack --preset $preset || exit
    done
) >"$scratch/alone.log" 2>&1; then
    for file in "$alone"/build/package/*.deb "$alone"/build/package-linux/*.tar.gz; do
        cmp -s "$file" "$scratch/plain/${file##*/}" || fail "${file##*/}, from the tarball alone, is not the release's"
    done
    pass "the tarball alone builds, passes the tests and makes the release's packages"
else
    fail "the tarball alone did not build and pass the tests:"
    tail -n 40 "$scratch/alone.log" | sed 's/^/    /'
fi

mkdir "$scratch/dist"
tar -xzf "$tarball" -C "$scratch/dist"
dist=$(echo "$scratch/dist"/sum4-*)
scratch_git "$dist" init -q
scratch_git "$dist" add -A
scratch_git "$dist" commit -q --date=@1000000000 -m other
if release "$dist" "$scratch/dist-out"; then
    buildinfo=$(cd "$scratch/plain" && echo sum4_*.buildinfo)
    same_release "$scratch/plain" "$scratch/dist-out" "${tarball##*/}" "${tarball##*/}.sha256" \
        "$buildinfo" "$buildinfo.sha256"
fi
finish
