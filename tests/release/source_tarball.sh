#!/usr/bin/env bash
# The source tarball, unpacked alone (no debian/, and a git on PATH that fails), makes the
# release's Linux tarball and zip with their presets; a clone and the source package, unpacked
# by dpkg-source from the .dsc, each build the release's .deb and its debug symbols with
# Debian's own `dpkg-buildpackage -us -uc -b`, its tests passing, at the time that the buildinfo
# records, asking nothing of git. The tarball's files and debian/, made a commit of their own
# (of another time) in a new repository, make the same release, but for what names that other
# commit: the source tarball (and so the orig tarball and the .dsc), the buildinfo and the
# .changes, and SHA256SUMS, which lists them.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish
tarball=$(echo "$scratch/plain"/sum4-*[0-9].tar.gz)
buildinfo=$(cd "$scratch/plain" && echo sum4_*.buildinfo)
epoch=$(sed -n 's/^ SOURCE_DATE_EPOCH="\([0-9]*\)"$/\1/p' "$scratch/plain/$buildinfo")
fakes=$scratch/no-git
mkdir "$scratch/alone" "$fakes"
printf '#!/bin/sh\necho "git: not here" >&2\nexit 127\n' >"$fakes/git"
chmod +x "$fakes/git"
tar -xzf "$tarball" -C "$scratch/alone"
alone=$(echo "$scratch/alone"/sum4-*)
[ ! -e "$alone/debian" ] || fail "the source tarball holds a debian/"
# same_files WHAT FILE...: each FILE is the release's file of its name, byte for byte.
same_files() {
    local what=$1 file
    shift
    for file; do
        [ -f "$file" ] || { fail "$what made no ${file##*/}"; continue; }
        cmp -s "$file" "$scratch/plain/${file##*/}" || fail "${file##*/}, from $what, is not the release's"
    done
}
if (cd "$alone" && export PATH=$fakes:$PATH && cmake --workflow --preset package-linux &&
    cmake --workflow --preset package-windows-x86) >"$scratch/presets.log" 2>&1; then
    same_files "the source tarball alone" "$alone"/build/package-linux/sum4-*-Linux.tar.gz \
        "$alone"/build/package-windows-x86/sum4-*-win32.zip
    pass "the source tarball alone makes the release's tarball and zip with their presets"
else
    fail "the presets did not build in the source tarball alone:"
    tail -n 40 "$scratch/presets.log" | sed 's/^/    /'
fi

# built TREE WHAT: dpkg-buildpackage -us -uc -b in TREE makes the release's .deb and its debug
# symbols, byte for byte.
built() {
    local tree=$1 what=$2
    if (cd "$tree" && PATH=$fakes:$PATH SOURCE_DATE_EPOCH=$epoch dpkg-buildpackage -us -uc -b) \
        >"$scratch/built.log" 2>&1; then
        same_files "$what" "$tree"/../sum4_*.deb "$tree"/../sum4-dbgsym_*.deb
        pass "$what builds with dpkg-buildpackage, passes the tests and makes the release's .deb"
    else
        fail "$what did not build with dpkg-buildpackage:"
        tail -n 40 "$scratch/built.log" | sed 's/^/    /'
    fi
}
built "$tree" "a clone"
mkdir "$scratch/dsc"
dpkg-source -x "$(echo "$scratch/plain"/sum4_*.dsc)" "$scratch/dsc/sum4" >/dev/null
built "$scratch/dsc/sum4" "the source package"

mkdir "$scratch/dist"
tar -xzf "$tarball" -C "$scratch/dist"
dist=$(echo "$scratch/dist"/sum4-*)
tar -xJf "$(echo "$scratch/plain"/sum4_*.debian.tar.xz)" -C "$dist"
scratch_git "$dist" init -q
scratch_git "$dist" add -A
scratch_git "$dist" commit -q --date=@1000000000 -m other
if release "$dist" "$scratch/dist-out"; then
    names=()
    for file in "${tarball##*/}" "$buildinfo" "$(cd "$scratch/plain" && echo sum4_*.changes)" \
        "$(cd "$scratch/plain" && echo sum4_*.orig.tar.gz)" "$(cd "$scratch/plain" && echo sum4_*.dsc)"; do
        names+=("$file" "$file.sha256")
    done
    # SHA256SUMS holds those files' checksums too.
    names+=(SHA256SUMS)
    same_release "$scratch/plain" "$scratch/dist-out" "${names[@]}"
fi
finish
