#!/usr/bin/env bash
# A user with no account, under umask 077, makes the same release, byte for byte. It needs
# root, to become such a user; as anyone else it is skipped.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

[ "$(id -u)" = 0 ] || skip "it needs root, to become a user with no account"
tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish
uid=$(free_uid) home=$scratch/user
git clone -q --no-hardlinks "$tree" "$home/sum4"
mkdir "$home/tmp"
chmod 755 "$scratch"
chown -R "$uid:$uid" "$home"
# shellcheck disable=SC2016 # for the user's shell
if setpriv --reuid="$uid" --regid="$uid" --clear-groups env HOME="$home" TMPDIR="$home/tmp" \
    bash -c 'umask 077 && cd "$1/sum4" && ./make-release "$1/out"' _ "$home" >"$scratch/user.log" 2>&1; then
    same_release "$scratch/plain" "$home/out"
else
    fail "make-release as a user with no account failed:"
    sed 's/^/    /' "$scratch/user.log"
fi
finish
