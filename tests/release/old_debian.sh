#!/usr/bin/env bash
# The Linux tarball's program runs on Debian 11, whose C library is older than the builder's: in
# a minimal root of Debian 11 that mmdebstrap makes (in user namespaces, for an ordinary user),
# unpacked there, it writes exactly the result, nothing on standard error, and exits 0. Skipped
# where no root can be made here.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

mode=unshare
if [ "$(id -u)" = 0 ]; then
    mode=root
elif ! unshare --user --map-auto true 2>/dev/null; then
    skip "no root can be made here: no user namespace with this user's subordinate IDs"
fi
tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/release" || finish
tarball=$(echo "$scratch/release"/sum4-*-Linux.tar.gz)
mkdir "$scratch/got"
# shellcheck disable=SC2016 # for the shells of the hooks
if mmdebstrap --mode="$mode" --variant=minbase --quiet \
    --customize-hook="copy-in $tarball /opt" \
    --customize-hook='chroot "$1" sh -c "cd /opt && tar -xzf sum4-*-Linux.tar.gz &&
        { ./sum4-*-Linux/bin/sum4 >out 2>err; echo \$? >status; }"' \
    --customize-hook="copy-out /opt/out /opt/err /opt/status $scratch/got" \
    bullseye /dev/null >"$scratch/root.log" 2>&1; then
    if [ "$(cat "$scratch/got/status")" = 0 ] && printf 'res is 4800' | cmp -s - "$scratch/got/out" &&
        [ ! -s "$scratch/got/err" ]; then
        pass "the tarball's program writes the result on Debian 11"
    else
        fail "the tarball's program on Debian 11: status $(cat "$scratch/got/status"), output $(od -c "$scratch/got/out" | head -n 2), errors $(cat "$scratch/got/err")"
    fi
else
    fail "no root of Debian 11 could be made:"
    tail -n 30 "$scratch/root.log" | sed 's/^/    /'
fi
finish
