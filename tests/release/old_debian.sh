#!/usr/bin/env bash
# The Linux tarball's program runs on Debian 11, whose C library is older than the builder's: in
# a minimal root of Debian 11 (packaging/debian-root, in user namespaces wherever they can be
# made), unpacked there, it writes exactly the result, nothing on standard error, and exits 0.
# Skipped, saying why, where no root can be made here.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

root_tool=$checks_dir/../../packaging/debian-root
why=$(bash "$root_tool" --why-not)
[ -z "$why" ] || skip "no root can be made here: $why"
tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/release" || finish
tarball=$(echo "$scratch/release"/sum4-*-Linux.tar.gz)
status=0
bash "$root_tool" --quiet --copy-in="$tarball" --copy-out="$scratch/got" bullseye \
    'cd /in && tar -xzf sum4-*-Linux.tar.gz && { ./sum4-*-Linux/bin/sum4 >/out/out 2>/out/err; echo $? >/out/status; }' \
    >"$scratch/root.log" 2>&1 || status=$?
if [ $status != 0 ]; then
    fail "no root of Debian 11 could be made, or the tarball not unpacked (status $status):"
    tail -n 30 "$scratch/root.log" | sed 's/^/    /'
elif [ "$(cat "$scratch/got/status")" = 0 ] && printf 'res is 4800' | cmp -s - "$scratch/got/out" &&
    [ ! -s "$scratch/got/err" ]; then
    pass "the tarball's program writes the result on Debian 11"
else
    fail "the tarball's program on Debian 11: status $(cat "$scratch/got/status"), output $(od -c "$scratch/got/out" | head -n 2), errors $(cat "$scratch/got/err")"
fi
finish
