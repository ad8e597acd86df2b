# shellcheck shell=bash
# The names of a release's files, written once: make-release makes them, verify-release takes
# them from here. Each ships with a .sha256 beside it.
# release_files NAME VERSION DEBIAN_VERSION ARCH: sets the arrays `recorded`, the files that
# the buildinfo records (dpkg-genbuildinfo the .dsc and the Debian packages, make-release the
# others), and `shipped`, those and the files that the buildinfo does not record: the source
# package's tarballs (the .dsc records them) and the .changes (which records the buildinfo);
# and `buildinfo`, the buildinfo's own name.
# shellcheck disable=SC2034 # the caller's
release_files() {
    local name=$1 version=$2 debian_version=$3 arch=$4
    recorded=("${name}_${debian_version}_$arch.deb" "$name-dbgsym_${debian_version}_$arch.deb"
        "${name}_$debian_version.dsc" "$name-$version.tar.gz" "$name-$version-Linux.tar.gz"
        "$name-$version-win32.zip" "$name" "$name.exe")
    shipped=("${recorded[@]}" "${name}_$version.orig.tar.gz" "${name}_$debian_version.debian.tar.xz"
        "${name}_${debian_version}_$arch.changes")
    buildinfo=${name}_${debian_version}_$arch.buildinfo
}
