#!/usr/bin/env bash
# RELEASING's steps 1 to 4, word for word, in a clone, as a maker with no DEBEMAIL, no editor
# and no git identity of their own (git's is given it), make a release of a new version, signed
# as the project's, whose Windows program carries that version in each part. The steps install
# packages, so it needs root or a sudo that asks no password; it is skipped otherwise.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

commands=$(sed -n '/^## Steps$/,/^## /s/^ \{7\}\([^ ].*\)$/\1/p' "$source_dir/RELEASING.md")
[ "$(wc -l <<<"$commands")" = 4 ] || { fail "RELEASING's steps are not as this expects: $commands"; finish; }
if [ "$(id -u)" = 0 ]; then
    commands=${commands//sudo /}
else
    sudo -n true 2>/dev/null || skip "RELEASING's steps install packages: it needs root, or sudo without a password"
fi
tree=$scratch/sum4 home=$scratch/home
commands=${commands//VERSION/9.8.7}
commands=${commands//..\/sum4-release/$scratch\/out}
echo "$commands"
# Each step's failure stops them (a failing "a && b" line would not stop bash -e).
commands=$(sed 's/$/ || exit/' <<<"$commands")
# Another apt at work on the machine is waited for (as root; sudo keeps no APT_CONFIG), and
# apt-get update, which does not wait for the lock of the package lists, is tried again, from
# the start in a fresh tree.
echo 'DPkg::Lock::Timeout "600";' >"$scratch/apt.conf"
for _ in $(seq 20); do
    rm -rf --one-file-system -- "$tree" "$home" "$scratch/out"
    scratch_commit "$tree"
    mkdir "$home"
    status=0
    (cd "$tree" && env -u DEBEMAIL -u DEBFULLNAME -u EMAIL -u EDITOR -u VISUAL HOME="$home" \
        APT_CONFIG="$scratch/apt.conf" GIT_AUTHOR_NAME=check GIT_AUTHOR_EMAIL=check@example.org \
        GIT_COMMITTER_NAME=check GIT_COMMITTER_EMAIL=check@example.org \
        bash -euo pipefail -c "$commands") </dev/null >"$scratch/steps.log" 2>&1 || status=$?
    [ $status != 0 ] && grep -q 'Could not get lock' "$scratch/steps.log" || break
    echo "apt's lock was taken by another: once more"
    sleep 15
done
if [ $status != 0 ]; then
    fail "RELEASING's steps failed:"
    sed 's/^/    /' "$scratch/steps.log"
    finish
fi
# Whatever fails from here on, the steps' own output says what they did.
trap 'unexpected; echo "RELEASING'"'"'s steps said:"; sed "s/^/    /" "$scratch/steps.log"' ERR
deb=$scratch/out/sum4_9.8.7-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { fail "RELEASING's steps made no ${deb##*/}: $(ls "$scratch/out" 2>&1 | paste -sd' ')"; sed 's/^/    /' "$scratch/steps.log"; finish; }
maintainer=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Maintainer)
signed=$(dpkg-deb -f "$deb" Maintainer)
[ "$signed" = "$maintainer" ] || fail "the release is signed as $signed, not $maintainer"
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$scratch/out/sum4-9.8.7-win32.zip")
if bash "$source_dir/tests/windows_exe.sh" i686-w64-mingw32-objdump i686-w64-mingw32-windres \
    "$scratch/zip/sum4-9.8.7-win32/sum4.exe" 9.8.7 "$source_dir" >"$scratch/exe.log" 2>&1; then
    pass "released as 9.8.7, signed as $maintainer, and sum4.exe says 9.8.7"
else
    fail "the 9.8.7 release's sum4.exe does not say what it is:"
    sed 's/^/    /' "$scratch/exe.log"
fi
[ "$failures" = 0 ] || { echo "RELEASING's steps said:"; sed 's/^/    /' "$scratch/steps.log"; }
finish
