# shellcheck shell=bash
# The names of a release's files, written once: make-release makes them, verify-release takes
# them from here. Each ships with a .sha256 beside it, and the list of every file's checksum,
# `sums`, with its signature beside it, `signature`, where the maker has a key.
# shellcheck disable=SC2034 # the caller's
sums=SHA256SUMS signature=SHA256SUMS.asc
# release_files NAME VERSION DEBIAN_VERSION ARCH sets:
# - `recorded`: the files that the buildinfo records (dpkg-genbuildinfo the .dsc and the Debian
#   packages, make-release the others);
# - `shipped`: those and the files that the buildinfo does not record: the source package's
#   tarballs (the .dsc records them) and the .changes (which records the buildinfo);
# - `buildinfo`, `changes`, `dsc` and `deb`: those files' names;
# - `in_dsc` and `in_changes`: the files that the .dsc and the .changes list, each once.
# shellcheck disable=SC2034 # the caller's
release_files() {
    local name=$1 version=$2 debian_version=$3 arch=$4
    deb=${name}_${debian_version}_$arch.deb
    dsc=${name}_$debian_version.dsc
    buildinfo=${name}_${debian_version}_$arch.buildinfo
    changes=${name}_${debian_version}_$arch.changes
    recorded=("$deb" "$name-dbgsym_${debian_version}_$arch.deb" "$dsc" "$name-$version.tar.gz"
        "$name-$version-Linux.tar.gz" "$name-$version-win32.zip" "$name" "$name.exe")
    in_dsc=("${name}_$version.orig.tar.gz" "${name}_$debian_version.debian.tar.xz")
    in_changes=("$dsc" "${in_dsc[@]}" "$buildinfo" "$deb" "$name-dbgsym_${debian_version}_$arch.deb")
    shipped=("${recorded[@]}" "${in_dsc[@]}" "$changes")
}
