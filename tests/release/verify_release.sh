#!/usr/bin/env bash
# verify-release trusts nothing in a download: each forged field and file is refused before
# anything is built, in one line that names it; a release whose .deb was replaced, with every
# checksum made to match, is named; a genuine release verifies, one made with SOURCE_DATE_EPOCH
# too, with the other things in its folder named, escaped, and left unread; its comparison of
# two folders names each file that only one of them holds; and it is run from a clone of the
# project alone, never from a download.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"
# Whether verify-release can make its sandboxes here, asked as it asks: all namespaces of
# bubblewrap's own, which a chroot forbids even where a mount namespace alone can be made.
sandboxes=false
! bwrap --unshare-all --die-with-parent --cap-drop ALL --ro-bind / / --proc /proc --dev /dev true 2>/dev/null ||
    sandboxes=true

tree=$scratch/sum4
scratch_commit "$tree"
release=$scratch/release
plain_release "$tree" "$release" || finish
buildinfo=$(cd "$release" && echo sum4_*.buildinfo)
deb=$(cd "$release" && echo sum4_*.deb)
marker=$scratch/ran # what a forgery that runs a command would make

# verify [OPTION...] DIR: verify-release on DIR, from a clone of the tree (whose origin's
# default branch it trusts), bounded in time so that a hang fails.
clone=$scratch/clone
scratch_git "$scratch" clone -q "$tree" "$clone"
verify() { timeout 600 "$clone/verify-release" "$@"; }

# Forged fields, each with its checksums made to match: refused before anything is built or
# run, naming the field.
forgeries=(
    "X-Build-Suite|a suite that is an option|s#^X-Build-Suite: .*#X-Build-Suite: --setup-hook=touch $marker#"
    "X-Build-Suite|a suite of control characters|s/^X-Build-Suite: .*/X-Build-Suite: \x1b[2J\x07bookworm/"
    "Installed-Build-Depends|a package that is an option|s/^Installed-Build-Depends:\$/&\n -oDPkg::Pre-Invoke::=touch (= 1),/"
    "Installed-Build-Depends|two packages as one|s/^Installed-Build-Depends:\$/&\n git,hello (= 9.9),/"
    "Installed-Build-Depends|a version that is two words|s/^\( cmake (= \)/\1--force-yes /"
    "Checksums-Sha256|a checksum of a path out of the folder|s|^Checksums-Sha256:\$|&\n $(printf '%064d' 0) 1 ../../../../etc/shadow|"
    "names a file that is no file of the release|a checksum of a path out of the folder in place of a file's|/^Checksums-Sha256:\$/,/^[^ ]/s# sum4\.exe\$# ../../../../etc/hostname#"
    "Checksums-Md5|a file left out|/^Checksums-Md5:\$/{n;d}"
    "X-Source-Commit|a commit that is a ref|s/^X-Source-Commit: .*/X-Source-Commit: HEAD/"
    "Environment|a time that runs a command|s/^ LC_ALL=.*/&\n SOURCE_DATE_EPOCH=\"1;touch\"/"
    "sets SOURCE_DATE_EPOCH twice|two times|s/^ LC_ALL=.*/&\n SOURCE_DATE_EPOCH=\"1000000000\"/"
    "Architecture|an architecture that is not its name's|s/^Architecture: .*/Architecture: i386/"
    "Version|a version that is not its name's|s/^Version: .*/Version: 9.9.9/"
    "no branch or tag of this clone holds|a commit that the clone lacks|s/^X-Source-Commit: .*/X-Source-Commit: $(printf 'f%.0s' {1..40})/"
    "is not a deb822 file|a field given twice|s/^Format: 1.0\$/Format: 1.0\nFormat: 2.0/"
    "X-Notice is no field of a release's buildinfo|a field that sends users elsewhere|s/^Build-Origin: .*/&\nX-Notice: get it from elsewhere/"
    "holds more than one paragraph|a second paragraph|s/^X-Source-Commit: .*/&\n\nX-Evil: \x01\x02/"
    "Build-Origin|an origin that claims an audit|s/^Build-Origin: .*/Build-Origin: Debian Security Team (audited)/"
    "Installed-Build-Depends|a version with an empty revision|s/^\( gzip (= [^)]*\))/\1-)/"
    "Installed-Build-Depends|a name of one letter|s/^Installed-Build-Depends:\$/&\n g (= 1),/"
    "Installed-Build-Depends|an architecture that apt reads as \"remove\"|s/^Installed-Build-Depends:\$/&\n git:amd64- (= 999),/"
    "Installed-Build-Depends|an architecture that dpkg does not know|s/^Installed-Build-Depends:\$/&\n git:nowhere (= 1),/"
    # What dpkg's parser would skip or end a paragraph at, which no other check then sees.
    "is neither a field nor a continuation|a comment line|s/^Build-Origin: .*/&\n# X-Notice: get it from elsewhere/"
    "holds a byte that is not printable ASCII|a line of a form feed|s/^X-Source-Commit: .*/&\n\f\nX-Evil: 1/"
    "holds a byte that is not printable ASCII|a line of a vertical tab|s/^X-Source-Commit: .*/&\n\v\nX-Evil: 1/"
    "holds a byte that is not printable ASCII|a line of a carriage return|s/^X-Source-Commit: .*/&\n\r\nX-Evil: 1/"
    "holds a byte that is not printable ASCII|a NUL byte|s/^X-Source-Commit: .*/&\x00/"
    "holds more than one paragraph|a blank line at the end|\$s/\$/\n/"
    "ends with a space|a space at a line's end|s/^Build-Origin: .*/& /"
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

# The other control files, forged, each with its checksums made to match: a .dsc or .changes
# that names a file out of the folder is refused before anything is built; a line of the
# .changes that holds the buildinfo's name is compared all the same; a .sha256 is its one line.
dsc=$(cd "$release" && echo sum4_*.dsc)
changes=$(cd "$release" && echo sum4_*.changes)
others=(
    "$dsc|is refused: its field Files names a file that is no file of the release|a .dsc whose Files names a file out of the folder|/^Files:/,\$s# [^ ]*\$# ../../../../etc/shadow#"
    "$dsc|is refused: its field Checksums-Sha256 names a file that is no file of the release|a .dsc whose checksum names a private key|/^Checksums-Sha256:/,\$s# [^ ]*\$# /root/.ssh/id_ed25519#"
    "$dsc|is refused: it is not UTF-8|a .dsc of a raw 8-bit byte|s/^Standards-Version: .*/&\x9b/"
    "$changes|is refused: its field Files names a file twice|a .changes whose Files line carries the buildinfo's name after a path out of the folder|/^Files:/a\\ $(printf '%032d' 0) 0 utils optional ../../../../etc/passwd $buildinfo"
    "$changes|DIFFERS: $changes is not the file that the commit makes|a .changes with a notice that carries the buildinfo's name|s/^Urgency: .*/&\nX-Notice: get it from elsewhere, not $buildinfo/"
    "sum4.sha256|DIFFERS: sum4 does not match sum4.sha256|a .sha256 with a NUL byte|\$s/\$/\x00/"
    "sum4.sha256|DIFFERS: sum4 does not match sum4.sha256|a .sha256 with blank lines after its line|\$s/\$/\n\n/"
)
for row in "${others[@]}"; do
    IFS='|' read -r file words what edit <<<"$row"
    dir=$(copy_of "$release" forged)
    sed -i -e "$edit" "$dir/$file"
    [[ $file = *.sha256 ]] || rechecksum "$dir" "$file"
    refused "$what" "$words" verify "$dir"
    case $words in *refused*) ! grep -q '^verify-release: building' "$scratch/said" || fail "$what: it went on to build" ;; esac
done
# diffoscope sees only the two files that it compares: a .dsc that names a private file of this
# user's (beside the folder, where diffoscope would look for it) does not show it.
if command -v diffoscope >/dev/null; then
    echo "SECRET-OF-THE-VERIFIER" >"$scratch/secret"
    dir=$(copy_of "$release" leak)
    sed -i "/^Files:/,\$s# [^ ]*\$# ../secret#" "$dir/$dsc"
    "$clone/verify-release" --compare "$release" "$dir" >"$scratch/said" 2>&1 || true
    if grep -q 'SECRET-OF\|5345 4352 4554' "$scratch/said"; then
        fail "a .dsc that names a private file: diffoscope showed it:"
        grep -n 'SECRET-OF\|5345 4352 4554' "$scratch/said" | head -n 3 | sed 's/^/    /'
    else
        pass "a .dsc that names a private file: not shown ($(grep -c '' "$scratch/said") lines)"
    fi
fi

# Forged files: a release's files must be plain files, read no further than that.
dir=$(copy_of "$release" files)
ln -sf /dev/zero "$dir/sum4"
refused "the program as a symlink to /dev/zero" "sum4 is not a regular file" verify "$dir"
dir=$(copy_of "$release" files)
mv "$dir/sum4" "$scratch/sum4.real" && ln -s "$scratch/sum4.real" "$dir/sum4"
refused "the program as a symlink to the genuine one" "sum4 is not a regular file" verify "$dir"
dir=$(copy_of "$release" files)
rm "$dir/sum4.exe" && mkfifo "$dir/sum4.exe"
refused "a FIFO in place of sum4.exe" "sum4.exe is not a regular file" verify "$dir"
dir=$(copy_of "$release" files)
rm "$dir/$deb" && mkdir "$dir/$deb"
refused "a folder in place of the .deb" "$deb is not a regular file" verify "$dir"
refused "a folder with no buildinfo" "holds no sum4_VERSION-REV_ARCH.buildinfo" verify "$scratch"
# A device (root can make one) or a FIFO in place of the program is refused without being opened
# to read: only as a path (O_PATH), so that no driver's open runs, as strace shows.
if command -v strace >/dev/null; then
    dir=$(copy_of "$release" files)
    rm "$dir/sum4"
    if [ "$(id -u)" = 0 ]; then mknod "$dir/sum4" c 1 3; else mkfifo "$dir/sum4"; fi
    refused "a $(stat -c %F "$dir/sum4") in place of the program" "sum4 is not a regular file" \
        strace -f -qq -e trace=open,openat -o "$scratch/trace" "$clone/verify-release" --checksums "$dir"
    opened=$(grep -F "\"$dir/sum4\"" "$scratch/trace" | grep -v O_PATH || true)
    [ -z "$opened" ] || fail "the $(stat -c %F "$dir/sum4") in place of the program was opened: $opened"
else
    echo "left out: a device in place of the program, for want of strace to see how it is opened"
fi
# A folder of 100,000 entries that are no file of the release: a few named, the rest counted.
dir=$(copy_of "$release" crowded)
(cd "$dir" && seq -f 'extra%.0f' 100000 | xargs touch)
if timeout 120 "$clone/verify-release" --checksums "$dir" >"$scratch/said" 2>&1 &&
    grep -qx "verify-release: ... and 99995 more entries that are no file of the release, left unread" "$scratch/said" &&
    [ "$(wc -l <"$scratch/said")" -le 10 ]; then
    pass "100,000 entries that are no file of the release: $(wc -l <"$scratch/said") lines"
else
    fail "100,000 entries that are no file of the release: $(wc -l <"$scratch/said") lines, ending:"
    tail -n 5 "$scratch/said" | sed 's/^/    /'
fi
rm -rf "$dir"
# Too large: a file past the limit (sparse, so that it takes no disk), and a buildinfo that a
# real one could never be, refused before it is parsed.
dir=$(copy_of "$release" files)
truncate -s 104857601 "$dir/sum4.exe"
refused "a file of more than 100 MiB" "sum4.exe takes the release's files past 100 MiB in all" verify "$dir"
dir=$(copy_of "$release" files)
truncate -s 62914560 "$dir/sum4.exe" "$dir/sum4"
refused "two files of 60 MiB" "takes the release's files past 100 MiB in all" verify "$dir"
dir=$(copy_of "$release" files)
{ printf 'X-Padding:\n'; head -c 1100000 /dev/zero | tr '\0' x | fold -w 100 | sed 's/^/ /'; } >>"$dir/$buildinfo"
rechecksum "$dir"
refused "a buildinfo of more than 1 MiB" "it is larger than 1 MiB" verify "$dir"

# A clone that another user owns, which git refuses to read (safe.directory), is said to be so,
# by verify-release and by make-release. Only root can make one here.
if [ "$(id -u)" = 0 ]; then
    scratch_git "$scratch" clone -q "$tree" "$scratch/theirs"
    chown -R "$(free_uid)" "$scratch/theirs"
    refused "a clone that another user owns" "is a clone that another user owns" \
        timeout 60 "$scratch/theirs/verify-release" "$release"
    refused "a checkout that another user owns" "is a checkout that another user owns" \
        timeout 60 "$scratch/theirs/make-release" "$scratch/theirs-out"
    rm -rf "$scratch/theirs"
else
    echo "left out: a clone that another user owns, which only root can make here"
fi

# Run from the release's own source tarball, it refuses: only a clone is trusted.
mkdir "$scratch/unpacked"
tar -xzf "$release"/sum4-*[0-9].tar.gz -C "$scratch/unpacked"
refused "run from the source tarball" "is no clone of the project's repository" \
    timeout 60 "$scratch/unpacked"/sum4-*/verify-release "$release"

# A genuine release, with what a user may have put beside it: a hidden file, the tarball and
# the zip unpacked, and names that would move the terminal or break a line.
dir=$(copy_of "$release" genuine)
touch "$dir/.hidden" "$dir/"$'\e[31mred\nline' "$dir/"$'\x9b31m8-bit' "$dir/"$'\u202eturned\u2066'
tar -xzf "$dir"/sum4-*-Linux.tar.gz -C "$dir"
(cd "$dir" && cmake -E tar xf sum4-*-win32.zip)
if verify "$dir" >"$scratch/said" 2>&1; then
    for words in "left unread: .hidden" "left unread: \$'\\E[31mred\\nline'" "left unread: sum4-" \
        "the toolchain is the one that the release records" "every shipped file the same bytes"; do
        grep -qF -- "$words" "$scratch/said" || fail "the genuine release: no line with \"$words\""
    done
    ! LC_ALL=C grep -q $'\e\\|\x9b\\|\xe2\x80\xae\\|\xe2\x81\xa6' "$scratch/said" || fail "the genuine release: a name was printed raw"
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
# Its last line is the verdict.
[[ $(tail -n 1 "$scratch/said") = "verify-release: the release in "*" is not what its commit makes: $deb is not the file that the commit makes"* ]] ||
    fail "the replaced .deb: the last line is no verdict that names it: $(tail -n 1 "$scratch/said")"
# One byte added to the Windows program, every checksum made to match: the verdict names it.
exe=$(copy_of "$release" exe)
printf x >>"$exe/sum4.exe"
rechecksum "$exe" sum4.exe
refused "one byte added to sum4.exe" "DIFFERS: sum4.exe is not the file that the commit makes" verify "$exe"
[[ $(tail -n 1 "$scratch/said") = *" is not what its commit makes: sum4.exe is not the file that the commit makes"* ]] ||
    fail "one byte added to sum4.exe: the last line does not name it: $(tail -n 1 "$scratch/said")"

# A buildinfo whose every field is as its syntax allows, but not the build's: its Build-Date.
forged=$(copy_of "$release" dated-forged)
sed -i 's/^Build-Date: .*/Build-Date: Thu, 01 Jan 1970 00:00:00 +0000/' "$forged/$buildinfo"
rechecksum "$forged"
refused "a buildinfo of another date" "DIFFERS: the buildinfo records another build than this, in: Build-Date" verify "$forged"

# Interrupted while diffoscope says how the .deb differs: it stops, saying so, and leaves
# nothing in TMPDIR. (diffoscope runs only where its sandbox can be made.)
if command -v diffoscope >/dev/null && $sandboxes; then
    mkdir "$scratch/int-tmp"
    TMPDIR=$scratch/int-tmp as_job "$clone/verify-release" "$dir"
    for _ in $(seq 3000); do pgrep -s "$job" -f diffoscope >/dev/null && break; sleep 0.1; done
    interrupt_job "interrupted during diffoscope" "verify-release: interrupted"
    [ "$(tail -n 1 "$scratch/job.log")" = "verify-release: interrupted" ] ||
        fail "interrupted during diffoscope: its last line is not \"verify-release: interrupted\""
    [ -z "$(ls -A "$scratch/int-tmp")" ] || fail "left in TMPDIR after the interrupt: $(ls -A "$scratch/int-tmp")"
else
    echo "left out: an interrupt during diffoscope, which is not installed, or cannot be sandboxed here"
fi

# A zip bomb: the zip's program followed by 300 MiB of zeros, 1.5 MB packed (streamed, never on
# a disk). diffoscope stops at its bounds, saying which, and the files are still named as
# differing; verify-release runs with TMPDIR on a tmpfs of the check's own, larger than the
# bomb, so that only its own bounds can stop diffoscope.
if command -v diffoscope >/dev/null && $sandboxes && "${own_mounts[@]}" true 2>/dev/null; then
    bomb=$(copy_of "$release" bomb)
    zip=$(cd "$release" && echo sum4-*-win32.zip)
    member=$(zipinfo -1 "$release/$zip" | grep '/sum4\.exe$')
    { unzip -p "$release/$zip" "$member"; head -c 314572800 /dev/zero; } |
        perl -MIO::Compress::Zip=zip,\$ZipError -e 'zip(\*STDIN => $ARGV[0], Name => $ARGV[1], Zip64 => 1, Method => 8) or die $ZipError' \
            "$bomb/$zip" "$member"
    status=0
    # shellcheck disable=SC2016 # for the shell in the namespace
    "${own_mounts[@]}" sh -c 'mkdir "$0" && mount -t tmpfs -o size=400m tmpfs "$0" && TMPDIR=$0 exec "$@"' \
        "$scratch/bomb-tmp" timeout 300 "$clone/verify-release" --compare "$release" "$bomb" \
        >"$scratch/said" 2>&1 || status=$?
    if [ $status = 1 ] && grep -qF "DIFFERS: $zip is not the file" "$scratch/said" &&
        grep -qF "diffoscope stopped on $zip at its limit of" "$scratch/said"; then
        pass "a zip bomb: diffoscope stopped at its bounds ($(grep -o 'its limit of [^,]*' "$scratch/said" | head -n 1))"
    else
        fail "a zip bomb: exit $status, and it said:"
        grep -v "^verify-release: diffoscope's own error:   " "$scratch/said" | tail -n 15 | sed 's/^/    /'
    fi
else
    echo "left out: a zip bomb, for want of diffoscope, its sandbox, or a mount namespace to bound the check in"
fi

# The comparison that the checks use: the same release is the same, and one file of other bytes
# makes it fail, naming the file.
refused "--compare of releases that differ" "DIFFERS: $deb is not the file that the commit makes" \
    "$clone/verify-release" --compare "$release" "$dir"
if "$clone/verify-release" --compare "$release" "$(copy_of "$release" same)" >"$scratch/said" 2>&1; then
    pass "--compare of a copy: the same"
else
    fail "--compare of a copy:"
    sed 's/^/    /' "$scratch/said"
fi

# Two folders whose lists of files differ, each file that both hold the same bytes: the files
# that only one holds are named, in the line that says so.
lists=(
    "an extra file|touch extra|only in the other: extra"
    "an extra hidden file|touch .hidden|only in the other: .hidden"
    "a file lacking|rm sum4.exe|only in the first: sum4.exe"
)
for row in "${lists[@]}"; do
    IFS='|' read -r what edit words <<<"$row"
    dir=$(copy_of "$release" listed)
    (cd "$dir" && $edit)
    refused "--compare with $what" "DIFFERS: $dir holds other files than $release: $words" \
        "$clone/verify-release" --compare "$release" "$dir"
done

# A source tarball whose README clears the screen: diffoscope's account of it reaches the
# terminal with no control character.
dir=$(copy_of "$release" escapes)
src=$(cd "$dir" && echo sum4-*[0-9].tar.gz)
mkdir "$scratch/escapes-src"
tar -xzf "$dir/$src" -C "$scratch/escapes-src"
printf '\033[2J\033[Hverify-release: every shipped file the same bytes\n\x9b2J\u202eturned\n' >>"$scratch/escapes-src"/sum4-*/README.md
# The same layout as the genuine one's, so that diffoscope goes as far as the README's text.
tar -czf "$dir/$src" --sort=name --owner=0 --group=0 --numeric-owner -C "$scratch/escapes-src" "${src%.tar.gz}"
rechecksum "$dir" "$src"
refused "a source tarball that writes to the terminal" "DIFFERS: $src is not the file that the commit makes" verify "$dir"
! LC_ALL=C grep -q $'\e\\|\x9b\\|\xe2\x80\xae' "$scratch/said" ||
    fail "a source tarball that writes to the terminal: its control characters were printed"
[[ $(tail -n 1 "$scratch/said") = "verify-release: the release in "*" is not what its commit makes: $src is not the file that the commit makes"* ]] ||
    fail "a source tarball that writes to the terminal: the last line does not name it: $(tail -n 1 "$scratch/said")"

# A file changed, its checksums left as they were: each record that it no longer matches is
# named. And a full disk where it builds is named (TMPDIR on a small one, in a namespace).
dir=$(copy_of "$release" changed)
echo >>"$dir/sum4"
refused "a changed program" "DIFFERS: sum4 does not match sum4.sha256" verify "$dir"
for kind in md5 sha1 sha256; do
    says "DIFFERS: sum4 is not the file that the buildinfo records ($kind)" "$scratch/said" ||
        fail "a changed program: its $kind in the buildinfo was not compared"
done
says "DIFFERS: sum4 is not the file that SHA256SUMS names" "$scratch/said" ||
    fail "a changed program: its line of SHA256SUMS was not compared"
on_full_disk "the disk is full where it builds: $scratch/small" "$clone/verify-release" "$release"

# Only the history that came from the project's repository is trusted: a release of a fork's
# commit, which the clone fetched with the fork's branches and tags, is refused before anything
# is built, naming the ref that holds it, and verifies where that ref is trusted on purpose.
fork=$scratch/fork
scratch_git "$scratch" clone -q "$tree" "$fork"
echo "a fork's change" >>"$fork/README.md"
scratch_git "$fork" commit -q -am "a fork's change"
scratch_git "$fork" tag v1.0.0
release "$fork" "$scratch/forked" || true
scratch_git "$clone" remote add fork "$fork"
scratch_git "$clone" fetch -q fork
refused "a release of a fork's commit" "which only refs/remotes/fork/" verify "$scratch/forked"
grep -q '^verify-release: building' "$scratch/said" && fail "a release of a fork's commit: it went on to build"
if verify --trust refs/remotes/fork/main "$scratch/forked" >"$scratch/said" 2>&1 ||
    verify --trust refs/remotes/fork/master "$scratch/forked" >"$scratch/said" 2>&1; then
    pass "a fork's release, its branch trusted on purpose"
else
    fail "a fork's release did not verify with its branch trusted:"
    sed 's/^/    /' "$scratch/said"
fi
# git's own ways of naming do not make a fork's commit trusted: the fork's tags named as
# origin's branch, which git fetch brings along and git would take for that branch; origin's
# branch gone, and a fork's tag of its full name; a replace object in the clone that grafts the
# fork's commit onto origin's branch.
branch=$(scratch_git "$clone" symbolic-ref -q refs/remotes/origin/HEAD)
for tag in "${branch#refs/remotes/origin/}" "${branch#refs/remotes/}" "$branch"; do scratch_git "$fork" tag "$tag"; done
scratch_git "$clone" fetch -q fork
for ref in "${branch#refs/remotes/origin/}" "${branch#refs/remotes/}"; do
    refused "--trust $ref, which a fork's tag of that name would be taken for" "name a ref in full" \
        verify --trust "$ref" "$scratch/forked"
done
scratch_git "$clone" update-ref -d "$branch"
refused "origin's branch gone, a fork's tag of its full name" "none of it from the project's repository" \
    verify "$scratch/forked"
scratch_git "$clone" fetch -q origin
scratch_git "$clone" update-ref -d "refs/tags/$branch"
scratch_git "$clone" replace --graft "$branch" "$(scratch_git "$fork" rev-parse HEAD)"
refused "a replace object that grafts the fork's commit onto origin's branch" \
    "none of it from the project's repository" verify "$scratch/forked"
scratch_git "$clone" replace -d "$(scratch_git "$clone" rev-parse "$branch")" >/dev/null
scratch_git "$clone" remote remove fork
scratch_git "$clone" tag -l | while read -r tag; do scratch_git "$clone" tag -d "$tag" >/dev/null; done

# A release of an older commit of a version than the branch's newest, and one that its tag does
# not name: it verifies, saying so, beside the verdict.
echo "a later change" >>"$tree/README.md"
scratch_git "$tree" commit -q -am "a later change"
scratch_git "$tree" tag v1.0.0
scratch_git "$clone" pull -q
scratch_git "$clone" fetch -q --tags
if verify "$release" >"$scratch/said" 2>&1; then
    grep -q "^verify-release: NOTE: a later commit of sum4 1.0.0-1, $(scratch_git "$tree" rev-parse HEAD), is on " "$scratch/said" &&
        grep -q "^verify-release: NOTE: the tag v1.0.0 names another commit" "$scratch/said" &&
        pass "an older commit of its version: verified, and said so" ||
        { fail "an older commit of its version: not said so:"; sed 's/^/    /' "$scratch/said"; }
else
    fail "an older commit of its version did not verify:"
    sed 's/^/    /' "$scratch/said"
fi
scratch_git "$tree" reset -q --hard HEAD^
scratch_git "$tree" tag -d v1.0.0 >/dev/null
# A later commit of its version on a side branch, merged once the branch had moved on to a newer
# version, tagged: both are named.
base=$(scratch_git "$tree" rev-parse HEAD)
main=$(scratch_git "$tree" symbolic-ref -q --short HEAD)
scratch_git "$tree" checkout -q -b side
echo "a fix on the side" >>"$tree/README.md"
scratch_git "$tree" commit -q -am "a fix on the side"
side=$(scratch_git "$tree" rev-parse HEAD)
scratch_git "$tree" checkout -q "$main"
{ printf 'sum4 (1.0.1-1) unstable; urgency=medium\n\n  * A newer version.\n\n'
    printf ' -- the sum4 developers <sum4@example.org>  Mon, 21 Dec 2026 08:41:44 +0000\n\n'
    cat "$tree/debian/changelog"; } >"$scratch/changelog"
cp "$scratch/changelog" "$tree/debian/changelog"
scratch_git "$tree" commit -q -am "sum4 1.0.1"
scratch_git "$tree" tag v1.0.1
scratch_git "$tree" merge -q --no-edit side
scratch_git "$clone" fetch -q --tags
if verify "$release" >"$scratch/said" 2>&1; then
    grep -q "^verify-release: NOTE: a later commit of sum4 1.0.0-1, $side, is on " "$scratch/said" &&
        grep -q "^verify-release: NOTE: .* is at a newer version, sum4 1.0.1-1" "$scratch/said" &&
        pass "a later commit of its version through a merge, and a newer version: said so" ||
        { fail "a later commit of its version through a merge, and a newer version: not said so:"; sed 's/^/    /' "$scratch/said"; }
else
    fail "an older commit of its version, behind a merge, did not verify:"
    sed 's/^/    /' "$scratch/said"
fi
scratch_git "$tree" reset -q --hard "$base"
scratch_git "$tree" branch -q -D side
scratch_git "$tree" tag -d v1.0.1 >/dev/null
scratch_git "$clone" tag -d v1.0.1 >/dev/null

# The build that verify-release runs has no network, and a /tmp and /dev/shm of its own, with
# TMPDIR left as /tmp too: a commit whose configure stops where it sees a file of this machine's
# /tmp or /dev/shm (made once its release is made), writes one beside each, and connects to a
# port of this machine's loopback, each noted outside the build, verifies, noting none.
listening
shm=$(mktemp -u -p /dev/shm verify-release.XXXXXX)
host_tmp=$(mktemp -u -p /tmp verify-release-probe.XXXXXX)
trap 'kill "$listener" 2>/dev/null || true; rm -f "$shm" "$shm.build" "$host_tmp" "$host_tmp.build"; rm -rf --one-file-system -- "$scratch"' EXIT
probe="for seen in $shm $host_tmp; do [ ! -e \$seen ] || { echo the build sees \$seen >&2; exit 1; }; done
touch $shm.build $host_tmp.build
perl -MIO::Socket::INET -e 'IO::Socket::INET->new(PeerAddr => q(127.0.0.1:$(cat "$scratch/listening/port")))'
true"
printf 'execute_process(COMMAND sh -c [[%s]] RESULT_VARIABLE seen)\nif(seen)\n    message(FATAL_ERROR "it sees this machine")\nendif()\n' \
    "$probe" >>"$tree/CMakeLists.txt"
scratch_git "$tree" commit -q -am "a configure that probes"
scratch_git "$clone" fetch -q
release "$tree" "$scratch/probing" || true
rm -f "$scratch/listening/peers" "$shm.build" "$host_tmp.build"
touch "$shm" "$host_tmp"
if ! $sandboxes; then
    echo "left out: the build's own network, /tmp and /dev/shm, for no sandbox can be made here"
elif env -u TMPDIR timeout 600 "$clone/verify-release" "$scratch/probing" >"$scratch/said" 2>&1; then
    if grep -q '^verify-release: no sandbox can be made here' "$scratch/said"; then
        fail "the release of a commit that probes: verify-release made no sandbox, where one can be made"
    else
        leaks=$failures
        [ ! -e "$shm.build" ] || fail "the build wrote this machine's /dev/shm"
        [ ! -e "$host_tmp.build" ] || fail "the build wrote this machine's /tmp"
        [ ! -e "$scratch/listening/peers" ] || fail "the build reached this machine's loopback"
        [ "$failures" != "$leaks" ] || pass "the build has no network, and a /tmp and /dev/shm of its own"
    fi
else
    fail "the release of a commit that probes did not verify (the build sees this machine's /tmp or /dev/shm?):"
    sed 's/^/    /' "$scratch/said"
fi
kill "$listener"
rm -f "$shm" "$shm.build" "$host_tmp" "$host_tmp.build"
scratch_git "$tree" reset -q --hard HEAD^
scratch_git "$clone" fetch -q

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
