#!/usr/bin/env bash
# verify-release --in-root, run by an ordinary user with no sudo, makes a fresh root of the
# Debian release that a release records, in user namespaces, builds the release there as a
# user with no rights and no network, and finds every shipped file the same bytes; interrupted
# while it makes the root, it says so. Run as root, the check gives the work to a user with no
# account, whose subordinate IDs are written into a copy of /etc seen in a mount namespace of
# the check's own, and so nowhere else.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

# (Root gives the work to a user of the check's own, whose subordinate IDs it writes.)
if [ "$(id -u)" = 0 ]; then
    unshare --user --map-root-user true 2>/dev/null ||
        skip "no user namespace can be made here (a chroot, or a container that forbids them)"
else
    why=$(bash "$checks_dir/../../packaging/debian-root" --why-not)
    [ -z "$why" ] || skip "no root can be made here: $why"
fi
tree=$scratch/sum4
scratch_commit "$tree"
# Its configure connects to a port of this machine's loopback, whose listener notes each peer:
# the release made here does, and the build in the root, which has no network, does not.
listening
printf 'execute_process(COMMAND perl -MIO::Socket::INET -e [[IO::Socket::INET->new(PeerAddr => q(127.0.0.1:%s))]])\n' \
    "$(cat "$scratch/listening/port")" >>"$tree/CMakeLists.txt"
scratch_git "$tree" commit -q -am "a configure that connects"
# A release made with SOURCE_DATE_EPOCH, which the build in the root must be given too, whose
# buildinfo also records a package that Debian has not (its checksums made to match): it is
# left out, saying so, and named as the toolchain's difference.
release "$tree" "$scratch/release" SOURCE_DATE_EPOCH=1800000000 || finish
[ -s "$scratch/listening/peers" ] || fail "the configure did not reach the listener from this machine's build"
rm -f "$scratch/listening/peers"
sed -i 's/^Installed-Build-Depends:$/&\n sum4-no-such-package (= 1.0-1),/' "$scratch/release"/sum4_*.buildinfo
# And a recorded version that the archive has, but not as its newest (linux-libc-dev's of the
# release, where its security updates have a newer one): the root installs that one.
older=$(apt-cache madison linux-libc-dev 2>/dev/null | awk -F' *[|] *' '{ print $2 }' | uniq | sed -n 2p)
if [ -n "$older" ]; then
    sed -i "s/^ linux-libc-dev (= [^)]*)/ linux-libc-dev (= $older)/" "$scratch/release"/sum4_*.buildinfo
else
    echo "left out: an older version of linux-libc-dev, which the archive does not have beside its newest"
fi
rechecksum "$scratch/release"

as_user=()
if [ "$(id -u)" = 0 ]; then
    uid=$(free_uid)
    cp -a /etc "$scratch/etc"
    echo "verifier:x:$uid:$uid::$scratch/home:/bin/sh" >>"$scratch/etc/passwd"
    echo "verifier:x:$uid:" >>"$scratch/etc/group"
    echo "verifier:$((uid * 65536)):65536" | tee "$scratch/etc/subuid" >"$scratch/etc/subgid"
    mkdir "$scratch/home" "$scratch/tmp"
    chmod 755 "$scratch"
    chown -R "$uid:$uid" "$tree" "$scratch/home" "$scratch/tmp"
    # shellcheck disable=SC2016 # for the shell in the namespace
    as_user=(unshare --mount --propagation private sh -c 'mount --bind "$0" /etc && exec "$@"' "$scratch/etc"
        setpriv --reuid="$uid" --regid="$uid" --clear-groups env HOME="$scratch/home" TMPDIR="$scratch/tmp")
fi
# Interrupted while the root is made: it stops, saying so, and leaves nothing in TMPDIR (opened
# to the root's IDs, which are not this user's).
mkdir -m 711 "$scratch/int-tmp"
chmod o+x "$scratch"
[ "$(id -u)" != 0 ] || chown "$uid:$uid" "$scratch/int-tmp"
as_job "${as_user[@]}" env TMPDIR="$scratch/int-tmp" "$tree/verify-release" --in-root --trust HEAD "$scratch/release"
for _ in $(seq 600); do grep -q '^verify-release: mmdebstrap: ' "$scratch/job.log" && break; sleep 0.1; done
sleep 2
interrupt_job "interrupted while the root is made" "verify-release: interrupted"
[ -z "$(ls -A "$scratch/int-tmp")" ] || fail "left in TMPDIR after the interrupt: $(ls -A "$scratch/int-tmp")"
if "${as_user[@]}" timeout 1500 "$tree/verify-release" --in-root --trust HEAD "$scratch/release" >"$scratch/said" 2>&1; then
    for words in "verify-release: building in a new root of Debian" \
        "verify-release: sum4-no-such-package: the recorded 1.0-1 cannot be had: Debian's archive has no package of that name" \
        "    sum4-no-such-package 1.0-1 -"; do
        grep -qF -- "$words" "$scratch/said" || fail "no line says \"$words\""
    done
    [ ! -s "$scratch/listening/peers" ] || fail "the build in the root reached this machine's loopback"
    [ -z "$older" ] || ! grep -q '^    linux-libc-dev \|linux-libc-dev: the recorded' "$scratch/said" ||
        fail "the recorded linux-libc-dev $older was not installed in the root: $(grep 'linux-libc-dev' "$scratch/said")"
    pass "verified in a new root, as $("${as_user[@]}" id -un 2>/dev/null || id -un)"
else
    fail "the release did not verify in a new root:"
    sed 's/^/    /' "$scratch/said"
fi
finish
