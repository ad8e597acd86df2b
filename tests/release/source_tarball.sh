#!/usr/bin/env bash
# A clone, the source tarball unpacked alone with a git on PATH that fails, and the source
# package, unpacked by dpkg-source from the .dsc, each build the release's packages with
# Debian's own `dpkg-buildpackage -us -uc -b`, its tests passing, asking nothing of git; the tarball's
# files, made a commit of their own (of another time) in a new repository, make the same
# release, but for the source tarball, the buildinfo and the .changes, which name that other
# commit.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish
tarball=$(echo "$scratch/plain"/sum4-*[0-9].tar.gz)
fakes=$scratch/no-git
mkdir "$scratch/alone" "$fakes"
printf '#!/bin/sh\necho "git: not here" >&2\nexit 127\n' >"$fakes/git"
chmod +x "$fakes/git"
tar -xzf "$tarball" -C "$scratch/alone"
alone=$(echo "$scratch/alone"/sum4-*)
# built TREE WHAT: dpkg-buildpackage -us -uc -b in TREE makes the release's .deb, tarball and zip,
# byte for byte.
built() {
    local tree=$1 what=$2 file
    if (cd "$tree" && PATH=$fakes:$PATH dpkg-buildpackage -us -uc -b) >"$scratch/built.log" 2>&1; then
        for file in "$tree"/../sum4_*.deb "$tree"/../sum4-*-Linux.tar.gz "$tree"/../sum4-*-win32.zip; do
            cmp -s "$file" "$scratch/plain/${file##*/}" || fail "${file##*/}, from $what, is not the release's"
        done
        pass "$what builds with dpkg-buildpackage, passes the tests and makes the release's packages"
    else
        fail "$what did not build with dpkg-buildpackage:"
        tail -n 40 "$scratch/built.log" | sed 's/^/    /'
    fi
}
built "$tree" "a clone"
built "$alone" "the source tarball alone"
mkdir "$scratch/dsc"
dpkg-source -x "$(echo "$scratch/plain"/sum4_*.dsc)" "$scratch/dsc/sum4" >/dev/null
built "$scratch/dsc/sum4" "the source package"

mkdir "$scratch/dist"
tar -xzf "$tarball" -C "$scratch/dist"
dist=$(echo "$scratch/dist"/sum4-*)
scratch_git "$dist" init -q
scratch_git "$dist" add -A
scratch_git "$dist" commit -q --date=@1000000000 -m other
if release "$dist" "$scratch/dist-out"; then
    buildinfo=$(cd "$scratch/plain" && echo sum4_*.buildinfo) changes=$(cd "$scratch/plain" && echo sum4_*.changes)
    same_release "$scratch/plain" "$scratch/dist-out" "${tarball##*/}" "${tarball##*/}.sha256" \
        "$buildinfo" "$buildinfo.sha256" "$changes" "$changes.sha256"
fi
finish
