#!/usr/bin/env bash
# RELEASING's steps, word for word, in a clone of a bare repository that stands for the
# project's, as a maker with no DEBEMAIL, no editor and no git identity of their own: its
# commands for git's identity and for a new key (a throwaway one), then steps 2 to 7, make a
# release of a new version, pushed and signed by that key, which verify-release accepts in a
# fresh clone of the bare repository with no --trust; the Debian entry is signed as the
# project's, and the Windows program carries the version in each part. The steps install
# packages, so it needs root or a sudo that asks no password; it is skipped otherwise.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

guide=$source_dir/RELEASING.md
steps=$(sed -n '/^## Steps$/,/^## /s/^ \{7\}\([^ ].*\)$/\1/p' "$guide")
key_command=$(sed -n '/^## The signing keys$/,/^## /s/^ \{4\}\([^ ].*\)$/\1/p' "$guide")
[ "$(wc -l <<<"$steps")" = 7 ] && [ "$(wc -l <<<"$key_command")" = 1 ] ||
    { fail "RELEASING's steps are not as this expects: $steps $key_command"; finish; }
# Step 1 (git's identity), the key, then the others.
commands="$(head -n 1 <<<"$steps")
$key_command
$(tail -n +2 <<<"$steps")"
if [ "$(id -u)" = 0 ]; then
    commands=${commands//sudo /}
else
    sudo -n true 2>/dev/null || skip "RELEASING's steps install packages: it needs root, or sudo without a password"
fi
tree=$scratch/sum4 home=$scratch/home origin=$scratch/origin.git
commands=${commands//VERSION/9.8.7}
commands=${commands//..\/sum4-release/$scratch\/out}
commands=${commands//..\/sum4-check/$scratch\/check}
commands=${commands//KEY/$scratch\/maker\/key.asc}
commands=${commands//Your Name/Check Maker}
commands=${commands//you@example.org/maker@example.org}
echo "$commands"
# Each step's failure stops them (a failing "a && b" line would not stop bash -e).
commands=$(sed 's/$/ || exit/' <<<"$commands")
# Another apt at work on the machine is waited for (as root; sudo keeps no APT_CONFIG), and
# apt-get update, which does not wait for the lock of the package lists, is tried again, from
# the start in a fresh tree.
echo 'DPkg::Lock::Timeout "600";' >"$scratch/apt.conf"
for _ in $(seq 20); do
    rm -rf --one-file-system -- "$tree" "$home" "$origin" "$scratch/out" "$scratch/check" "$scratch/maker"
    # The project's repository, bare, and the maker's clone of it.
    scratch_commit "$scratch/first"
    scratch_git "$scratch" clone -q --bare "$scratch/first" "$origin"
    rm -rf --one-file-system -- "$scratch/first"
    scratch_git "$scratch" clone -q "$origin" "$tree"
    mkdir "$home" "$scratch/maker"
    status=0
    (cd "$tree" && env -u DEBEMAIL -u DEBFULLNAME -u EMAIL -u EDITOR -u VISUAL -u GNUPGHOME HOME="$home" \
        APT_CONFIG="$scratch/apt.conf" GIT_CONFIG_NOSYSTEM=1 bash -euo pipefail -c "$commands") \
        </dev/null >"$scratch/steps.log" 2>&1 || status=$?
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
# Pushed, signed, and verified where a user would: each step said so.
grep -q "^make-release: SHA256SUMS signed by the key " "$scratch/steps.log" ||
    fail "the release was not signed with the new key"
[ "$(scratch_git "$origin" rev-parse -q --verify 'refs/tags/v9.8.7^{commit}')" = "$(scratch_git "$tree" rev-parse HEAD)" ] &&
    scratch_git "$origin" merge-base --is-ancestor "$(scratch_git "$tree" rev-parse HEAD)" HEAD ||
    fail "the commit and its tag were not pushed to the project's branch"
tail -n 1 "$scratch/steps.log" | grep -q "^verify-release: the release in .* every shipped file the same bytes, signed by the project's key " ||
    fail "verify-release, in a fresh clone, did not accept the release as signed: $(tail -n 1 "$scratch/steps.log")"
if bash "$source_dir/tests/windows_exe.sh" i686-w64-mingw32-objdump i686-w64-mingw32-windres \
    "$scratch/zip/sum4-9.8.7-win32/sum4.exe" 9.8.7 "$source_dir" >"$scratch/exe.log" 2>&1; then
    pass "released as 9.8.7, signed as $maintainer, and sum4.exe says 9.8.7"
else
    fail "the 9.8.7 release's sum4.exe does not say what it is:"
    sed 's/^/    /' "$scratch/exe.log"
fi
[ "$failures" = 0 ] || { echo "RELEASING's steps said:"; sed 's/^/    /' "$scratch/steps.log"; }
finish
