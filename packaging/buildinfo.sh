#!/usr/bin/env bash
# Prints a release's record of what it was built with, in the manner of Debian's .buildinfo:
# the Debian release and architecture, the version of every installed package whose tools or
# files can change the release's bytes (found from the tools that the build runs, so that the
# compiler's own packages are named whatever their version), and each file's checksum and size.
# ./verify-release reads it to build the release again.
# usage: buildinfo.sh NAME VERSION FILE...
set -euo pipefail
shopt -s inherit_errexit
name=$1 version=$2
shift 2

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
        # CMake and its modules, Ninja, Debian's packaging tools and flags, the zip's and the
        # archives' tools, and the C library whose symbols the .deb's dependency is read from.
        echo cmake cmake-data ninja-build dpkg dpkg-dev libdpkg-perl file strip-nondeterminism \
            libfile-stripnondeterminism-perl gzip tar "libc6:$(dpkg --print-architecture)" | tr ' ' '\n'
    } | sed 's/^ *//' | sort -u
)
# Those of the named ones that are installed: a release may have folded one into another
# (cmake-data into cmake, in Debian testing).
# shellcheck disable=SC2086 # one package a word
versions=$({ dpkg-query -W -f='${db:Status-Status} ${binary:Package} (= ${Version})\n' $packages 2>/dev/null || true; } |
    sed -n 's/^installed //p' | LC_ALL=C sort)

. /etc/os-release
echo "Format: 1.0"
echo "Source: $name"
echo "Version: $version"
echo "Build-Origin: ${NAME%% *}"
echo "Build-Suite: ${VERSION_CODENAME:?/etc/os-release names no release}"
echo "Build-Architecture: $(dpkg --print-architecture)"
echo "Installed-Build-Depends:"
sed 's/^/ /; $!s/$/,/' <<<"$versions"
echo "Checksums-Sha256:"
for file; do
    printf ' %s %s %s\n' "$(sha256sum <"$file" | cut -d' ' -f1)" "$(stat -c %s "$file")" "${file##*/}"
done
