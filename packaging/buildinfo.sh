#!/usr/bin/env bash
# Prints a release's deb-buildinfo(5) record, as sum4_VERSION_ARCH.buildinfo: what it was built
# with, and every file's checksums. dpkg-genbuildinfo, Debian's own writer of the format, writes
# it: the Essential set, build-essential and the packages named here as build dependencies, with
# the closure of their dependencies at their installed versions, and the environment that can
# change a build. The packages named are those whose tools the build runs, found from the tools
# themselves so that the compiler's own are named whatever their version. To what it writes
# this adds the release's commit and Debian release, and dates it with the release's time, so
# that the same sources with the same toolchain give the same record.
# usage: buildinfo.sh NAME VERSION COMMIT EPOCH DIR   (DIR: the release's other files)
set -euo pipefail
shopt -s inherit_errexit
name=$1 version=$2 commit=$3 epoch=$4 dir=$5
here=$(cd -- "$(dirname -- "$0")" && pwd -P)

# owners PATH: the packages that installed PATH and each link on the way to the file it names,
# but for the links of Debian's alternatives, which no package holds. dpkg may know a file by
# its path from before /usr was merged.
owners() {
    local path=$1 found said next
    while :; do
        path=$(realpath -sm "$path")
        for found in "$path" "${path#/usr}"; do
            said=$(dpkg-query -S "$found" 2>/dev/null) || continue
            sed 's/: .*//' <<<"$said" | tr ',' '\n'
            break
        done
        [ -n "$said" ] || [[ $path = /etc/alternatives/* ]] || [ -L "$path" ] ||
            { echo "buildinfo.sh: no package holds $path" >&2; return 1; }
        [ -L "$path" ] || return 0
        next=$(readlink "$path")
        [[ $next = /* ]] || next=$(dirname "$path")/$next
        path=$next
    done
}
# tools COMPILER: the compiler, its compilers proper, assembler and linker, and the C and C++
# libraries and start files that it links in.
tools() {
    local compiler=$1 program file
    command -v "$compiler"
    for program in cc1plus collect2 as ld; do
        program=$("$compiler" -print-prog-name=$program)
        command -v "$program"
    done
    for file in "${@:2}"; do "$compiler" -print-file-name="$file"; done
}

packages=$(
    {
        for path in $(tools c++ libstdc++.a libgcc.a libc.so crt1.o) \
            $(tools i686-w64-mingw32-g++-posix libstdc++.a libgcc.a libmsvcrt.a crt2.o) \
            "$(command -v i686-w64-mingw32-windres)" "$(command -v strip)" "$(command -v gcc)"; do
            owners "$path"
        done
        # CMake, Ninja, git, Debian's packaging tools and flags, the zip's and the archives'
        # tools; their libraries come with the closure.
        echo cmake ninja-build git dpkg dpkg-dev file strip-nondeterminism gzip tar | tr ' ' '\n'
    } | sed 's/^ *//; s/:.*//' | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g'
)

# dpkg-genbuildinfo reads a source package's debian/ folder: its control file for the build
# dependencies, its changelog for the name and version, and its files list for what was built.
work=$(mktemp -d)
trap 'rm -rf --one-file-system -- "$work"' EXIT
mkdir "$work/debian"
cp "$here/changelog" "$work/debian/changelog"
printf 'Source: %s\nBuild-Depends: %s\n\nPackage: %s\nArchitecture: any\n' \
    "$name" "$packages" "$name" >"$work/debian/control"
(cd "$dir" && for file in *; do
    case $file in
    *.deb) echo "$file utils optional" ;;
    *) echo "$file byhand -" ;;
    esac
done) >"$work/debian/files"
(cd "$work" && dpkg-genbuildinfo --build=any -O "-u$dir") >"$work/buildinfo"

# The commit and Debian release as fields of the project's own (X-, as deb822 allows), and the
# release's time, all through Dpkg::Control, the format's own reader and writer.
. /etc/os-release
BUILDINFO_COMMIT=$commit BUILDINFO_SUITE=${VERSION_CODENAME:?/etc/os-release names no release} \
    BUILDINFO_DATE=$(date -u -R -d "@$epoch") perl -MDpkg::Control -e '
    my $fields = Dpkg::Control->new(type => CTRL_FILE_BUILDINFO);
    $fields->load($ARGV[0]);
    $fields->{"Build-Date"} = $ENV{BUILDINFO_DATE};
    $fields->{"X-Build-Suite"} = $ENV{BUILDINFO_SUITE};
    $fields->{"X-Source-Commit"} = $ENV{BUILDINFO_COMMIT};
    $fields->output(\*STDOUT);' "$work/buildinfo"
[ "$version" = "$(sed -n 's/^Version: //p' "$work/buildinfo")" ] ||
    { echo "buildinfo.sh: the changelog's version is not $version" >&2; exit 1; }
