#!/usr/bin/env bash
# verify-release trusts nothing in a download: each forged field and file is refused before
# anything is built, in one line that names it; a release whose .deb was replaced, with every
# checksum made to match, is named; a genuine release verifies, one made with SOURCE_DATE_EPOCH
# too, with the other things in its folder named, escaped, and left unread; and it is run from a
# clone of the project alone, never from a download.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
release=$scratch/release
release "$tree" "$release" || finish
buildinfo=$(cd "$release" && echo sum4_*.buildinfo)
deb=$(cd "$release" && echo sum4_*.deb)
marker=$scratch/ran # what a forgery that runs a command would make

# rechecksum DIR FILE...: the checksums of FILE... in DIR made to match them again, in their
# .sha256 files and the buildinfo, and the buildinfo's own.
rechecksum() {
    local dir=$1 file kind sum
    shift
    for file; do
        (cd "$dir" && sha256sum "$file" >"$file.sha256")
        for kind in md5:32 sha1:40 sha256:64; do
            for sum in "$file" "$file.sha256"; do
                sed -i "s/^ [0-9a-f]\{${kind#*:}\} [0-9]* $sum\$/ $("${kind%:*}sum" <"$dir/$sum" | cut -d' ' -f1) $(stat -c %s "$dir/$sum") $sum/" "$dir/$buildinfo"
            done
        done
    done
    (cd "$dir" && sha256sum "$buildinfo" >"$buildinfo.sha256")
}
# verify DIR: verify-release on DIR, from the clone, bounded in time so that a hang fails.
verify() { timeout 600 "$tree/verify-release" "$1"; }

# Forged fields, each with its checksums made to match: refused before anything is built or
# run, naming the field.
forgeries=(
    "X-Build-Suite|a suite that is an option|s#^X-Build-Suite: .*#X-Build-Suite: --setup-hook=touch $marker#"
    "Installed-Build-Depends|a package that is an option|s/^Installed-Build-Depends:\$/&\n -oDPkg::Pre-Invoke::=touch (= 1),/"
    "Installed-Build-Depends|two packages as one|s/^Installed-Build-Depends:\$/&\n git,hello (= 9.9),/"
    "Installed-Build-Depends|a version that is two words|s/^\( cmake (= \)/\1--force-yes /"
    "Checksums-Sha256|a checksum of a path out of the folder|s|^Checksums-Sha256:\$|&\n $(printf '%064d' 0) 1 ../../../../etc/shadow|"
    "Checksums-Md5|a file left out|/^Checksums-Md5:\$/{n;d}"
    "X-Source-Commit|a commit that is a ref|s/^X-Source-Commit: .*/X-Source-Commit: HEAD/"
    "Environment|a time that runs a command|s/^ LC_ALL=.*/&\n SOURCE_DATE_EPOCH=\"1;touch\"/"
    "Architecture|an architecture that is not its name's|s/^Architecture: .*/Architecture: i386/"
    "Version|a version that is not its name's|s/^Version: .*/Version: 9.9.9/"
    "no branch or tag of this clone holds|a commit that the clone lacks|s/^X-Source-Commit: .*/X-Source-Commit: $(printf 'f%.0s' {1..40})/"
    "is not a deb822 file|a field given twice|s/^Format: 1.0\$/Format: 1.0\nFormat: 2.0/"
)
for row in "${forgeries[@]}"; do
    IFS='|' read -r words what edit <<<"$row"
    dir=$(copy_of "$release" forged)
    sed -i -e "$edit" "$dir/$buildinfo"
    rechecksum "$dir"
    refused "$what" "$words" verify "$dir"
    grep -q '^verify-release: building' "$scratch/said" && fail "$what: it went on to build"
    [ ! -e "$marker" ] || fail "$what: a command of the buildinfo's ran"
done

# Forged files: a release's files must be plain files, read no further than that.
dir=$(copy_of "$release" files)
ln -sf /dev/zero "$dir/sum4"
refused "the program as a symlink to /dev/zero" "sum4 is not a regular file" verify "$dir"
dir=$(copy_of "$release" files)
rm "$dir/sum4.exe" && mkfifo "$dir/sum4.exe"
refused "a FIFO in place of sum4.exe" "sum4.exe is not a regular file" verify "$dir"
dir=$(copy_of "$release" files)
rm "$dir/$deb" && mkdir "$dir/$deb"
refused "a folder in place of the .deb" "$deb is not a regular file" verify "$dir"
refused "a folder with no buildinfo" "holds no sum4_VERSION_ARCH.buildinfo" verify "$scratch"

# Run from the release's own source tarball, it refuses: only a clone is trusted.
mkdir "$scratch/unpacked"
tar -xzf "$release"/sum4-*[0-9].tar.gz -C "$scratch/unpacked"
refused "run from the source tarball" "is no clone of the project's repository" \
    timeout 60 "$scratch/unpacked"/sum4-*/verify-release "$release"

# A genuine release, with what a user may have put beside it: a hidden file, the tarball and
# the zip unpacked, and names that would move the terminal or break a line.
dir=$(copy_of "$release" genuine)
touch "$dir/.hidden" "$dir/"$'\e[31mred\nline'
tar -xzf "$dir"/sum4-*-Linux.tar.gz -C "$dir"
(cd "$dir" && cmake -E tar xf sum4-*-win32.zip)
if verify "$dir" >"$scratch/said" 2>&1; then
    for words in "left unread: .hidden" "left unread: \$'\\E[31mred\\nline'" "left unread: sum4-" \
        "the toolchain is the one that the release records" "every shipped file the same bytes"; do
        grep -qF -- "$words" "$scratch/said" || fail "the genuine release: no line with \"$words\""
    done
    ! grep -q $'\e' "$scratch/said" || fail "the genuine release: a name was printed raw"
    pass "a genuine release, beside other files that are named and left unread"
else
    fail "the genuine release did not verify:"
    sed 's/^/    /' "$scratch/said"
fi

# The .deb made again from what it holds: other bytes, with every checksum made to match.
dir=$(copy_of "$release" replaced)
dpkg-deb -R "$dir/$deb" "$scratch/deb-tree"
dpkg-deb --root-owner-group -Zgzip -b "$scratch/deb-tree" "$dir/$deb" >/dev/null
rechecksum "$dir" "$deb"
refused "a replaced .deb whose checksums match" "DIFFERS: $deb is not the file that the commit makes" verify "$dir"
grep -q '^verify-release: same bytes: sum4.exe$' "$scratch/said" || fail "the replaced .deb: the other files were not compared"

# A file changed, its checksums left as they were: each record that it no longer matches is
# named. And a full disk where it builds is named (TMPDIR on a small one, in a namespace).
dir=$(copy_of "$release" changed)
echo >>"$dir/sum4"
refused "a changed program" "DIFFERS: sum4 does not match sum4.sha256" verify "$dir"
for kind in md5 sha1 sha256; do
    says "DIFFERS: sum4 is not the file that the buildinfo records ($kind)" "$scratch/said" ||
        fail "a changed program: its $kind in the buildinfo was not compared"
done
on_full_disk "the disk is full where it builds: $scratch/small" "$tree/verify-release" "$release"

# A release made with SOURCE_DATE_EPOCH, which its buildinfo records, verifies.
release "$tree" "$scratch/dated" SOURCE_DATE_EPOCH=1800000000 || true
grep -qx ' SOURCE_DATE_EPOCH="1800000000"' "$scratch/dated/$buildinfo" ||
    fail "the buildinfo does not record SOURCE_DATE_EPOCH"
if verify "$scratch/dated" >"$scratch/said" 2>&1; then
    pass "a release made with SOURCE_DATE_EPOCH verifies"
else
    fail "a release made with SOURCE_DATE_EPOCH does not verify:"
    sed 's/^/    /' "$scratch/said"
fi
finish
