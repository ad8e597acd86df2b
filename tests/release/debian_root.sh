#!/usr/bin/env bash
# packaging/debian-root, which makes every Debian root: the command's status, output and errors
# come out as they are, the files given go in and out under odd names, the root's /dev/shm is
# its own, a suite that cannot be had is told apart from a failing command, and an interrupt
# ends it, saying so, with nothing left in TMPDIR. Skipped, saying why, where no root can be
# made here.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

needs_root
mkdir "$scratch/in" "$scratch/tmp"
# A folder closed to others is refused, saying so, where the root's IDs are not this user's;
# the scratch folder is opened to them for the rest.
if [ "$(id -u)" != 0 ]; then
    refused "a TMPDIR closed to others" "is closed to others" \
        env TMPDIR="$scratch/tmp" bash "$root_tool" --quiet bookworm true
fi
chmod 755 "$scratch" "$scratch/tmp"
odd="an odd 'name'"
printf 'in\n' >"$scratch/in/$odd"
# A file of this machine's /dev/shm, which the root must not see, nor add to.
shm=$(mktemp -p /dev/shm debian-root.XXXXXX)
trap 'rm -f "$shm" "$shm.inside"; rm -rf --one-file-system -- "$scratch"' EXIT
status=0
# shellcheck disable=SC2016 # for the root's shell
TMPDIR=$scratch/tmp bash "$root_tool" --quiet --copy-in="$scratch/in/$odd" --copy-out="$scratch/out" \
    --env="SAID=two words" --env="MARK=${shm#/dev/shm/}" bookworm \
    'cat "/in/an odd '\''name'\''" >"/out/$SAID"; ls "/dev/shm/$MARK" >/out/shm 2>/dev/null
    touch "/dev/shm/$MARK.inside"
    echo out; echo err >&2; exit 3' >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
if [ $status != 3 ]; then
    fail "the command's status 3 came out as $status:"
    sed 's/^/    /' "$scratch/stderr"
else
    pass "the command's status comes out"
    [ "$(cat "$scratch/stdout")" = out ] || fail "standard output is not the command's alone: $(od -c "$scratch/stdout" | head -n 3)"
    grep -qx err "$scratch/stderr" || fail "the command's errors are not on standard error"
    [ "$(cat "$scratch/out/two words" 2>/dev/null)" = in ] || fail "the file did not go in and out: $(ls "$scratch/out" 2>&1)"
    [ ! -s "$scratch/out/shm" ] || fail "the root sees this machine's /dev/shm: $(cat "$scratch/out/shm")"
    [ ! -e "$shm.inside" ] || fail "the root wrote this machine's /dev/shm"
fi
refused "a suite that cannot be had" "no root of Debian no-such-suite could be made" \
    env TMPDIR="$scratch/tmp" bash "$root_tool" --quiet no-such-suite true
# An interrupt while mmdebstrap works.
TMPDIR=$scratch/tmp as_job bash "$root_tool" bookworm 'sleep 600'
for _ in $(seq 600); do grep -q '^I: ' "$scratch/job.log" && break; sleep 0.1; done
sleep 2
interrupt_job "interrupted" "debian-root: interrupted"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "left in TMPDIR: $(ls -A "$scratch/tmp")"
finish
