#!/usr/bin/env bash
# Checks the files of a release as a user gets them, in the folder that make-release wrote: it
# holds the files of one version that packaging/release-files.sh names, each with its checksum
# and nothing else; the loose programs are the
# packages' own; the buildinfo is a deb-buildinfo(5) file that Debian's own parser reads, which
# records the commit, this machine's toolchain, whole, and every file; each package
# holds what it should, and the program in it prints exactly the result (the zip's, under
# Wine); the source tarball holds the commit's files, that of the git checkout it is run in, and
# names that commit.
# Every archive's entries are in name order, dated with the release's time (SOURCE_DATE_EPOCH
# where set, as for the build), and have the modes and owner of a package.
# usage: shipped.sh [--without-wine] TREE RELEASE_DIR   (TREE: the checkout that the release
# was made from; --without-wine: where there is no Wine, the zip's program is not run, and this
# says so)
set -euo pipefail

with_wine=true
[ "$1" != --without-wine ] || { with_wine=false; shift; }
tree=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
top_dir=$here/../..
cross=i686-w64-mingw32-
tmp=$(mktemp -d)
export WINEPREFIX=$tmp/wine WINEDEBUG=-all
# Wine runs without TMPDIR, as the tests run it (tests/CMakeLists.txt says why).
wine=(env -u TMPDIR)
trap '! $with_wine || "${wine[@]}" sh "$top_dir/tests/wine_stop.sh" "$WINEPREFIX"; rm -rf --one-file-system "$tmp"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# prints_result COMMAND...: exactly the eleven bytes on standard output, nothing on standard
# error, exit status 0.
prints_result() {
    "$@" >"$tmp/out" 2>"$tmp/err" && printf 'res is 4800' | cmp -s - "$tmp/out" && [ ! -s "$tmp/err" ]
}

# has GREP-OPTION... PATTERN: standard input has a line that matches. It reads all of it, so
# that the writer never dies of a closed pipe and fails the pipeline, as with grep -q.
has() { grep -c "$@" >/dev/null; }

# files DIR: the files under DIR, one a line, sorted.
files() { (cd "$1" && find . -type f | sort); }

# hex: standard input as hexadecimal digits, with no spaces or line breaks.
hex() { od -An -tx1 | tr -d ' \n'; }

# no_stamp FILE: gzipped with no name or time stamp in its header (gzip -n).
no_stamp() { [ "$(head -c8 "$1" | hex)" = 1f8b080000000000 ]; }

# crlf FILE: every line, the last one too, ends in CR LF.
crlf() { ! grep -qv $'\r$' "$1" && [ "$(tail -c2 "$1" | hex)" = 0d0a ]; }

# The program's version and the Debian package's, each from its own changelog.
version=$(cmake -D "changelog=$tree/CHANGELOG" -D name=sum4 -D print=version -P "$tree/packaging/release.cmake")
debian_version=$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
# shellcheck source=packaging/release-files.sh
. "$tree/packaging/release-files.sh"
release_files sum4 "$version" "$debian_version" "$arch"
deb=$dir/sum4_${debian_version}_$arch.deb
dbgsym=$dir/sum4-dbgsym_${debian_version}_$arch.deb
tgz=$dir/sum4-$version-Linux.tar.gz
zip=$dir/sum4-$version-win32.zip
src=$dir/sum4-$version.tar.gz
orig=$dir/sum4_$version.orig.tar.gz
debian_tar=$dir/sum4_$debian_version.debian.tar.xz
buildinfo=$dir/$buildinfo
dsc=$dir/sum4_$debian_version.dsc
changes=$dir/sum4_${debian_version}_$arch.changes

# Each file with its .sha256, and SHA256SUMS, with its signature where the release is signed.
listed=$(for file in "${shipped[@]}" "${buildinfo##*/}"; do
    echo "$file"; echo "$file.sha256"; done | LC_ALL=C sort)
want_files=$({ echo "$listed"; echo "$sums"; [ ! -e "$dir/$signature" ] || echo "$signature"; } | LC_ALL=C sort)
[ "$(cd "$dir" && LC_ALL=C ls)" = "$want_files" ] ||
    bad "$dir holds other files than the release's: $(diff <(echo "$want_files") <(cd "$dir" && LC_ALL=C ls))"
# SHA256SUMS is, whole, what sha256sum writes of every other file, in name order.
# shellcheck disable=SC2046 # the release's own names, which hold no space
diff <(cd "$dir" && sha256sum -- $(echo "$listed")) "$dir/$sums" >&2 ||
    bad "$sums is not what sha256sum writes of the release's other files (the lines above differ)"

# Every date in them is the release's: the one time that the build took.
epoch=$(cmake -D "changelog=$tree/CHANGELOG" -D name=sum4 -P "$tree/packaging/release.cmake")
at() { date -u -d "@$epoch" "$@"; }
# modes: each mode and owner of the entries listed on standard input (by tar -tv or zipinfo)
# that is not one a package should have: directories and programs 0755, other files 0644, all
# owned by root (and symbolic links, which have no mode of their own).
modes() { awk '$1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--|lrwxrwxrwx)$/ || ($2 ~ /\// && $2 !~ /^(0\/0|root\/root)$/)'; }
# in_order WHAT: the names on standard input, one a line, are in name order.
in_order() { LC_ALL=C sort -c 2>/dev/null || bad "$1's entries are not in name order"; }
# tar_entries WHAT: every entry of the tar archive on standard input has the release's time and
# a mode and owner that a package should have, in name order.
tar_entries() {
    local list stamps wrong
    list=$(TZ=UTC tar -tv --full-time)
    in_order "$1" < <(awk '{ print $6 }' <<<"$list")
    stamps=$(awk '{ print $4, $5 }' <<<"$list" | sort -u)
    [ "$stamps" = "$(at '+%F %T')" ] || bad "$1's entries are not all dated $(at '+%F %T'): $stamps"
    wrong=$(modes <<<"$list")
    [ -z "$wrong" ] || bad "$1 has entries of other modes or owners: $wrong"
}

# Every checksum, each file's own and the buildinfo's MD5, SHA-1 and SHA-256 of every other
# file, as verify-release checks a download.
"$top_dir/verify-release" --checksums "$dir" >"$tmp/checksums" 2>&1 ||
    bad "the checksums do not match: $(grep -v 'every checksum matches' "$tmp/checksums")"
# The record of the build, as Debian's own parser reads it (Dpkg::Control): the commit, this
# machine's release and architecture, the toolchain's packages at their versions here, whole
# (every dependency of each, and the Essential set), and every other file of the release with
# its checksums and size.
fields() {
    perl -MDpkg::Control -e '
        my $c = Dpkg::Control->new(type => CTRL_FILE_BUILDINFO);
        $c->load($ARGV[0]);
        print "$_: ", $c->{$_} =~ s/\n/\n /gr, "\n" for @ARGV[1 .. $#ARGV]' "$buildinfo" "$@"
}
. /etc/os-release
want_fields="Format: 1.0
Source: sum4
Binary: sum4 sum4-dbgsym
Architecture: $arch source
Version: $debian_version
Build-Origin: Debian
Build-Architecture: $arch
Build-Date: $(LC_ALL=C at -R)
X-Build-Suite: $VERSION_CODENAME
X-Source-Commit: $(git -C "$tree" rev-parse HEAD)
Environment: 
 DEB_BUILD_OPTIONS=\"nocheck parallel=1\"
 DEB_BUILD_PROFILES=\"nocheck\"
 LC_ALL=\"C.UTF-8\"
 SOURCE_DATE_EPOCH=\"$epoch\""
# The environment is make-release's own, as far as this dpkg records it (a newer one records TZ).
got_fields=$(fields Format Source Binary Architecture Version Build-Origin Build-Architecture \
    Build-Date X-Build-Suite X-Source-Commit Environment | grep -vx ' TZ="UTC"') ||
    bad "Dpkg::Control cannot read the buildinfo"
[ "$got_fields" = "$want_fields" ] ||
    bad "the buildinfo's fields are not the release's: $(diff <(echo "$want_fields") <(echo "$got_fields"))"
depends=$(fields Installed-Build-Depends | sed -n 's/^ \([^ ]*\) (= \(.*\)),\{0,1\}$/\1 \2/p')
# Every package that Build-Depends names for a build without tests (debhelper for its compat
# level), and those that the presets need besides (make-release names them), the compiler's,
# whatever its version, and those that its tools run. (CMake's libarchive, whose name differs
# between Debian releases, comes with the closure below.)
build_depends=$(sh "$top_dir/tests/build_depends.sh" "$tree/debian/control" nocheck |
    sed 's/^debhelper-compat$/debhelper/')
build_depends+=" $(sed -n 's/^release_depends=(\(.*\))$/\1/p' "$tree/make-release")"
compiler=$(dpkg-query -S "$(realpath "$(command -v g++)")" | sed 's/: .*//')
for pkg in $build_depends "$compiler" g++-mingw-w64-i686-posix mingw-w64-common libarchive-zip-perl \
    linux-libc-dev zlib1g dpkg-dev gzip tar; do
    # The native (or architecture-free) one, where another architecture's is installed too.
    here_version=$(dpkg-query -W -f='${binary:Package} ${Version}\n' "$pkg" |
        awk -v p="$pkg" -v a="$arch" '$1 == p || $1 == p ":" a { print $2 }')
    has -xF "$pkg $here_version" <<<"$depends" ||
        bad "the buildinfo does not give $pkg's version here"
done
# Whole: every installed Essential package is recorded, and of every dependency of a recorded
# package, one alternative, or a recorded package that provides it.
missing=$(DEPENDS=$depends perl -e '
    my %have = map { (split / /)[0] => 1 } split /\n/, $ENV{DEPENDS};
    my (%provided, @lines);
    for (`dpkg-query -W -f "\\\${db:Status-Status}|\\\${Package}|\\\${Essential}|\\\${Provides}|\\\${Pre-Depends}, \\\${Depends}\\n"`) {
        chomp;
        my ($status, $pkg, $essential, $provides, $deps) = split /\|/, $_, 5;
        next unless $status eq "installed";
        print "$pkg (Essential)\n" if $essential eq "yes" && !$have{$pkg};
        next unless $have{$pkg};
        $provided{(split /[\s(]/)[0]} = 1 for split /\s*,\s*/, $provides;
        push @lines, [$pkg, $deps];
    }
    for (@lines) {
        my ($pkg, $deps) = @$_;
        for my $or (split /\s*,\s*/, $deps) {
            next if $or eq "";
            my @names = map { (split /[\s:(]/)[0] } split /\s*\|\s*/, $or;
            print "$or (for $pkg)\n" unless grep { $have{$_} || $provided{$_} } @names;
        }
    }')
[ -z "$missing" ] || bad "the buildinfo leaves out what its packages need: $missing"
# The Debian package: what it installs, how its program was built, and that it runs.
root=$tmp/deb
dpkg -x "$deb" "$root"
[ "$(files "$root")" = "./usr/bin/sum4
./usr/share/doc/sum4/changelog.Debian.gz
./usr/share/doc/sum4/changelog.gz
./usr/share/doc/sum4/copyright
./usr/share/man/man1/sum4.1.gz" ] || bad "the .deb holds: $(files "$root")"
prints_result "$root/usr/bin/sum4" || bad "the .deb's sum4 does not print the result"
cmp -s "$root/usr/bin/sum4" "$dir/sum4" || bad "sum4 is not the .deb's"
readelf -S "$root/usr/bin/sum4" | has '\.symtab' && bad "the .deb's sum4 is not stripped"
readelf -d "$root/usr/bin/sum4" | has 'BIND_NOW' || bad "the .deb's sum4 is not bound now"
# Position-independent, as BUILDING says; the tarball's, static, is not.
readelf -h "$root/usr/bin/sum4" | has -E '^ *Type: +DYN ' || bad "the .deb's sum4 is not position-independent"
readelf -W --dyn-syms "$root/usr/bin/sum4" | has ' __printf_chk@' ||
    bad "the .deb's sum4 does not call the fortified printf"
for gz in "$root/usr/share/man/man1/sum4.1.gz" "$root"/usr/share/doc/sum4/changelog*.gz; do
    no_stamp "$gz" || bad "${gz##*/} has a name or time stamp in it"
done
warnings=$(zcat "$root/usr/share/man/man1/sum4.1.gz" | groff -man -ww -Tutf8 -z 2>&1)
[ -z "$warnings" ] || bad "the manual page renders with warnings: $warnings"
zcat "$root/usr/share/man/man1/sum4.1.gz" | has "^\.TH SUM4 1 \"$(at +%F)\" " ||
    bad "the manual page is not dated $(at +%F)"
zcat "$root/usr/share/doc/sum4/changelog.gz" | cmp -s - "$tree/CHANGELOG" ||
    bad "the .deb's changelog is not the program's CHANGELOG"
zcat "$root/usr/share/doc/sum4/changelog.Debian.gz" | cmp -s - "$tree/debian/changelog" ||
    bad "the .deb's changelog.Debian is not debian/changelog"
cmp -s "$root/usr/share/doc/sum4/copyright" "$tree/debian/copyright" ||
    bad "the .deb's copyright file is not the source's"
# Its debug symbols: the program's, by its build ID, in the package that Debian names for them.
build_id=$(readelf -n "$root/usr/bin/sum4" | sed -n 's/^ *Build ID: //p')
dpkg -x "$dbgsym" "$tmp/dbgsym"
[ -n "$build_id" ] && [ -f "$tmp/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" ] ||
    bad "the debug symbols package holds no symbols for the .deb's sum4 (build ID '$build_id'): $(files "$tmp/dbgsym")"
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "sum4 (= $debian_version)" ] ||
    bad "the debug symbols package does not depend on sum4 (= $debian_version)"
tar_entries "the debug symbols package" < <(dpkg-deb --fsys-tarfile "$dbgsym")
tar_entries "the .deb" < <(dpkg-deb --fsys-tarfile "$deb")
tar_entries "the .deb's control" < <(dpkg-deb --ctrl-tarfile "$deb")
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || bad "the .deb is not in section utils"
dpkg-deb -f "$deb" Depends | has -E '^libc6( |$)' || bad "the .deb does not depend on libc6"
# lintian, Debian's own check of a package against its policy, has nothing to say about the
# upload (the source package, the .deb and its debug symbols), not even at its most pedantic,
# but what only a public home would silence (debian/README.source says so): no Homepage, Vcs
# fields, watch file, upstream metadata or ITP bug to close. It warns on stderr
# when run as root; what it finds goes to stdout. It leaves scratch files in TMPDIR, so it gets
# one that goes with the rest. Left out are the tags that say only that this lintian is of
# another Debian release than those the package is for: an older one knows no newer policy; a
# newer one asks for what Debian 11 and 12 lack (debhelper's compat 14, and fields that its
# dpkg no longer needs). An override would be unused, and said so, on the other releases, and
# a lintian that does not know a tag refuses to be told to leave it out.
version_tags='newer-standards-version|package-uses-old-debhelper-compat-version'
version_tags+='|redundant-rules-requires-root-no-field|redundant-priority-optional-field'
home_tags='initial-upload-closes-no-bugs|debian-watch-file-is-missing|no-homepage-field'
home_tags+='|upstream-metadata-file-is-missing'
said=$(TMPDIR=$tmp lintian --pedantic --display-info "$changes" 2>/dev/null) || bad "lintian failed"
said=$(awk -v tags="^[A-Z]: [^ ]+( source)?: ($version_tags|$home_tags)( |\$)" '$0 !~ tags' <<<"$said")
# A release dated still to come has the source tarball's entries dated then, and so the orig
# tarball's, which is the same bytes: tar says so as lintian unpacks it.
[ "$epoch" -le "$(date +%s)" ] ||
    said=$(grep -vE '^I: sum4 source: unpack-message-for-source tar: .*: time stamp .* in the future$' <<<"$said" || true)
[ -z "$said" ] || bad "lintian finds fault with the upload: $said"

# The source package: its orig tarball is the source tarball, byte for byte, and its debian
# tarball holds debian/ alone; dpkg-source checks the .dsc's checksums as it unpacks it, and it
# holds the commit's files, with their modes, and applies no patch.
cmp -s "$orig" "$src" || bad "the orig tarball is not the source tarball"
grep -qx 'Format: 3.0 (quilt)' "$dsc" || bad "the source package is not of the format 3.0 (quilt)"
got=$(tar -tJf "$debian_tar" | grep -v '/$' | LC_ALL=C sort)
want=$(git -C "$tree" ls-tree -r --name-only HEAD debian/ | LC_ALL=C sort)
[ "$got" = "$want" ] || bad "the debian tarball holds other than debian/: $(diff <(echo "$want") <(echo "$got"))"
if dpkg-source --no-copy -x "$dsc" "$tmp/dsc" >"$tmp/dsc.log" 2>&1; then
    # (.pc/ is quilt's record of the patches applied: there are none.)
    got=$(cd "$tmp/dsc" && find . -path ./.pc -prune -o -type f -printf '%m %P\n' | LC_ALL=C sort)
    want=$(git -C "$tree" ls-tree -r HEAD | awk -F '\t' '{
        print (substr($1, 1, 6) == "100755" ? 755 : 644), $2 }' | LC_ALL=C sort)
    [ ! -s "$tmp/dsc/.pc/applied-patches" ] || bad "the source package applies patches: $(cat "$tmp/dsc/.pc/applied-patches")"
    [ "$got" = "$want" ] ||
        bad "the source package holds other than the commit's files: $(diff <(echo "$want") <(echo "$got"))"
else
    bad "dpkg-source cannot unpack the .dsc: $(cat "$tmp/dsc.log")"
fi
# The .changes lists the upload: the source package, the .deb, its debug symbols and the
# buildinfo, each with the checksums of the file beside it.
listed=$(perl -MDpkg::Control -MDpkg::Checksums -e '
    my $c = Dpkg::Control->new(type => CTRL_FILE_CHANGES);
    $c->load($ARGV[0]);
    my $sums = Dpkg::Checksums->new();
    $sums->add_from_control($c);
    for my $file (sort $sums->get_files()) {
        my $there = Dpkg::Checksums->new();
        $there->add_from_file("$ARGV[1]/$file", key => $file);
        print $file, ($sums->get_checksum($file, "sha256") eq $there->get_checksum($file, "sha256") ? "" : " (other bytes)"), "\n";
    }' "$changes" "$dir" 2>&1) || bad "Dpkg::Control cannot read the .changes: $listed"
want=$(for file in "$deb" "$dbgsym" "$buildinfo" "$dsc" "$orig" "$debian_tar"; do echo "${file##*/}"; done | LC_ALL=C sort)
[ "$listed" = "$want" ] || bad "the .changes does not list the upload as it is: $(diff <(echo "$want") <(echo "$listed"))"

# The tarball: one top folder, and the same program.
mkdir "$tmp/tgz"
tar -xmzf "$tgz" -C "$tmp/tgz"
top=$tmp/tgz/sum4-$version-Linux
[ "$(files "$tmp/tgz")" = "./sum4-$version-Linux/bin/sum4
./sum4-$version-Linux/share/doc/sum4/CHANGELOG
./sum4-$version-Linux/share/doc/sum4/LICENSE
./sum4-$version-Linux/share/man/man1/sum4.1" ] || bad "the tarball holds: $(files "$tmp/tgz")"
for text in CHANGELOG LICENSE; do
    cmp -s "$top/share/doc/sum4/$text" "$tree/$text" || bad "the tarball's $text is not the program's"
done
prints_result "$top/bin/sum4" || bad "the tarball's sum4 does not print the result"
# Its manual page: the .deb's, unpacked.
zcat "$root/usr/share/man/man1/sum4.1.gz" | cmp -s - "$top/share/man/man1/sum4.1" ||
    bad "the tarball's manual page is not the .deb's"
# Static, so that it runs on a Linux whose C library is older than the builder's.
readelf -lW "$top/bin/sum4" | has -E '^ +(INTERP|DYNAMIC) ' && bad "the tarball's sum4 is not linked statically"
readelf -S "$top/bin/sum4" | has '\.symtab' && bad "the tarball's sum4 is not stripped"
readelf -h "$top/bin/sum4" | has -E '^ *Type: +EXEC ' || bad "the tarball's sum4 is not at a fixed address, as BUILDING says"
tar_entries "the tarball" < <(gzip -dc "$tgz")

# The zip: one top folder with the program and two texts with Windows line ends.
mkdir "$tmp/zip"
unzip -q "$zip" -d "$tmp/zip"
top=$tmp/zip/sum4-$version-win32
[ "$(files "$tmp/zip")" = "./sum4-$version-win32/LICENSE.txt
./sum4-$version-win32/README.txt
./sum4-$version-win32/sum4.exe" ] || bad "the zip holds: $(files "$tmp/zip")"
# A zip's own times have no time zone (UTC here) and go by two seconds; its extra field's are
# exact.
zip_times=$(zipinfo -v "$zip" | sed -En 's/^ *file last modified on \((DOS date\/time|UT extra field modtime)\): +(.*(UTC)?)$/\2/p' | grep -v 'local$' | sort -u)
want_zip=$(LC_ALL=C date -u -d "@$((epoch - epoch % 2))" '+%Y %b %-d %T'; LC_ALL=C at '+%Y %b %-d %T UTC')
[ "$zip_times" = "$want_zip" ] || bad "the zip's entries are not all dated $(at '+%F %T') UTC: $zip_times"
in_order "the zip" < <(zipinfo -1 "$zip")
wrong=$(zipinfo "$zip" | sed '1,2d;$d' | modes)
[ -z "$wrong" ] || bad "the zip has entries of other modes: $wrong"
for text in LICENSE.txt README.txt; do
    crlf "$top/$text" || bad "$text has a line that does not end in CR LF"
done
sed 's/$/\r/' "$tree/LICENSE" | cmp -s - "$top/LICENSE.txt" || bad "LICENSE.txt is not LICENSE, with CR LF line ends"
"${cross}objdump" -t "$top/sum4.exe" | has '^\[' && bad "the zip's sum4.exe is not stripped"
bash "$top_dir/tests/windows_exe.sh" "${cross}objdump" "${cross}windres" "$top/sum4.exe" "$version" \
    "$tree" || bad "the zip's sum4.exe is not what a Windows program should be"
# No larger than a tenth over the same job in plain C, built with the same flags: those that
# the zip's build is configured with.
(cd "$tree" && cmake --preset package-windows-x86 -B "$tmp/windows" >/dev/null)
cache() { sed -n "s/^$1:[A-Z]*=//p" "$tmp/windows/CMakeCache.txt"; }
# shellcheck disable=SC2046 # the flags are words
"${cross}gcc-posix" $(cache CMAKE_CXX_FLAGS) $(cache CMAKE_CXX_FLAGS_RELEASE) \
    $(cache CMAKE_EXE_LINKER_FLAGS) $(cache CMAKE_EXE_LINKER_FLAGS_RELEASE) \
    -o "$tmp/peer.exe" "$top_dir/bench/peer.c"
size=$(stat -c %s "$top/sum4.exe") peer=$(stat -c %s "$tmp/peer.exe")
[ $((size * 100)) -le $((peer * 110)) ] ||
    bad "the zip's sum4.exe is $size bytes, more than 1.10 times the C peer's $peer"
if $with_wine; then
    # A loaded machine can keep wineboot from its server for a while: it is tried again once.
    "${wine[@]}" wineboot -i >"$tmp/wineboot.log" 2>&1 ||
        { "${wine[@]}" wineserver -k; "${wine[@]}" wineboot -i >>"$tmp/wineboot.log" 2>&1; } ||
        { cat "$tmp/wineboot.log"; bad "no Wine prefix"; }
    prints_result "${wine[@]}" wine "$top/sum4.exe" || bad "the zip's sum4.exe does not print the result"
else
    echo "left out: running the zip's sum4.exe under Wine, for want of Wine"
fi
cmp -s "$top/sum4.exe" "$dir/sum4.exe" || bad "sum4.exe is not the zip's"

# The source tarball: exactly the commit's files but debian/, with their modes, directories
# 0755, all under one top folder.
list=$(tar -tvzf "$src")
got=$(awk '$1 !~ /^d/ { print $1, $6 }' <<<"$list" | sort)
want=$(git -C "$tree" ls-tree -r HEAD | awk -F '\t' -v top="sum4-$version/" '
    $2 !~ /^debian\// { print (substr($1, 1, 6) == "100755" ? "-rwxr-xr-x" : "-rw-r--r--"), top $2 }' | sort)
[ "$got" = "$want" ] ||
    bad "the source tarball holds other than the commit's files but debian/: $(diff <(echo "$want") <(echo "$got"))"
[ "$(gzip -dc "$src" | git get-tar-commit-id)" = "$(git -C "$tree" rev-parse HEAD)" ] ||
    bad "the source tarball does not name the commit $(git -C "$tree" rev-parse HEAD)"
[ "$(awk '$1 ~ /^d/ { print $1 }' <<<"$list" | sort -u)" = drwxr-xr-x ] ||
    bad "the source tarball has a directory that is not 0755"
[ -z "$(awk -v top="sum4-$version/" 'index($6, top) != 1' <<<"$list")" ] ||
    bad "the source tarball has more than one top folder"
tar_entries "the source tarball" < <(gzip -dc "$src")

[ $fail = 0 ] && echo "shipped.sh: all checks passed ($size bytes for sum4.exe, $peer for the C peer)"
exit $fail
