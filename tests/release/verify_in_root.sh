#!/usr/bin/env bash
# verify-release --in-root, run by an ordinary user with no sudo, makes a fresh root of the
# Debian release that a release records, in user namespaces, builds the release there as a
# user with no rights and no network, and finds every shipped file the same bytes; interrupted
# while it makes the root, once or twice, it says so, and leaves nothing. A buildinfo that records
# packages that Debian's archive has not, or so many that their download is far past a
# toolchain's, is refused before anything is installed. Run as root, the check gives the work
# to a user with no account, whose subordinate IDs are written into a copy of /etc seen in a
# mount namespace of the check's own, and so nowhere else; and it verifies as root too, where
# no process of the machine's nobody can write the build or enter its folders.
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
head_ref=$(scratch_git "$tree" symbolic-ref -q HEAD)
# Its configure connects to a port of this machine's loopback, whose listener notes each peer:
# the configure's command does on this machine, and the build in the root, which has no
# network, does not (nor does make-release's here, in its sandbox).
listening
connect=(perl -MIO::Socket::INET -e "IO::Socket::INET->new(PeerAddr => q(127.0.0.1:$(cat "$scratch/listening/port")))")
printf 'execute_process(COMMAND %s %s [[%s]])\n' "${connect[@]}" >>"$tree/CMakeLists.txt"
scratch_git "$tree" commit -q -am "a configure that connects"
# (Root's own clone, whose origin's default branch holds the commit.)
[ "$(id -u)" != 0 ] || scratch_git "$scratch" clone -q "$tree" "$scratch/root-clone"
# A release made with SOURCE_DATE_EPOCH, which the build in the root must be given too.
release "$tree" "$scratch/release" SOURCE_DATE_EPOCH=1800000000 || finish
"${connect[@]}"
for _ in $(seq 50); do [ ! -s "$scratch/listening/peers" ] || break; sleep 0.1; done
[ -s "$scratch/listening/peers" ] || fail "the configure's command did not reach the listener from this machine"
rm -f "$scratch/listening/peers"
# Copies of it whose buildinfo records packages that Debian has not, or one whose download alone
# is 1.3 GB (its checksums made to match), 0ad's data.
unknown=$(copy_of "$scratch/release" unknown)
sed -i 's/^Installed-Build-Depends:$/&\n sum4-no-such-package (= 1.0-1),\n hell. (= 1),/' "$unknown"/sum4_*.buildinfo
rechecksum "$unknown"
large=$(copy_of "$scratch/release" large)
sed -i 's/^Installed-Build-Depends:$/&\n 0ad-data (= 0.0.26-1),/' "$large"/sum4_*.buildinfo
rechecksum "$large"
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
# to the root's IDs, which are not this user's). And interrupted twice, a second apart, once
# the root's packages are fetched and apt installs them: the same.
mkdir -m 711 "$scratch/int-tmp"
chmod o+x "$scratch"
[ "$(id -u)" != 0 ] || chown "$uid:$uid" "$scratch/int-tmp"
for when in "mmdebstrap: " "installing the "; do
    as_job "${as_user[@]}" env TMPDIR="$scratch/int-tmp" "$tree/verify-release" --in-root --trust "$head_ref" "$scratch/release"
    for _ in $(seq 1800); do grep -q "^verify-release: $when" "$scratch/job.log" && break; sleep 0.1; done
    if [ "$when" = "mmdebstrap: " ]; then
        what="interrupted while the root is made"
        sleep 2
    else
        what="interrupted twice while apt installs in the root"
        sleep 1
        kill -INT -- "-$job" 2>/dev/null || true
        sleep 1
    fi
    interrupt_job "$what" "verify-release: interrupted"
    [ "$(tail -n 1 "$scratch/job.log")" = "verify-release: interrupted" ] ||
        fail "$what: its last line is not \"verify-release: interrupted\": $(tail -n 1 "$scratch/job.log")"
    [ -z "$(ls -A "$scratch/int-tmp")" ] || fail "$what: left in TMPDIR: $(ls -A "$scratch/int-tmp")"
done
refused "packages that Debian's archive has not" "2 packages that Debian $(. /etc/os-release && echo "$VERSION_CODENAME")'s archive has not" \
    "${as_user[@]}" timeout 1500 "$tree/verify-release" --in-root --trust "$head_ref" "$unknown"
grep -q "hell\\. sum4-no-such-package" "$scratch/said" || fail "the packages that Debian has not are not named"
# (No file that it writes may be larger than 200 MiB, so that where the download were not
# refused, it would stop there.)
refused "a recorded package of 1.3 GB" "past the bound of 1073 MB" \
    prlimit --fsize=209715200 "${as_user[@]}" timeout 1500 "$tree/verify-release" --in-root --trust "$head_ref" "$large"
if "${as_user[@]}" timeout 1500 "$tree/verify-release" --in-root --trust "$head_ref" "$scratch/release" >"$scratch/said" 2>&1; then
    for words in "verify-release: building in a new root of Debian" "every shipped file the same bytes"; do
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
# As root, whose root is made with no user namespace: while it builds, a process of this
# machine's nobody (the ID of the root's user with no rights) finds nothing under TMPDIR that it
# could write, and no process whose folder it could enter.
if [ "$(id -u)" = 0 ]; then
    mkdir -m 755 "$scratch/root-tmp"
    # shellcheck disable=SC2016 # for the watcher's shell
    setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'while :; do
        find "$0" -writable -print 2>/dev/null | head -n 3
        for p in /proc/[0-9]*; do [ ! -w "$p/cwd/." ] || echo "$p/cwd, $(tr "\0\n" "  " <"$p/cmdline")"; done 2>/dev/null
        sleep 0.2; done' "$scratch/root-tmp" >"$scratch/reached" 2>/dev/null &
    watcher=$!
    status=0
    TMPDIR=$scratch/root-tmp timeout 1500 "$scratch/root-clone/verify-release" --in-root "$scratch/release" \
        >"$scratch/said" 2>&1 || status=$?
    kill "$watcher"
    wait "$watcher" 2>/dev/null || true
    if [ $status != 0 ]; then
        fail "the release did not verify in a new root, as root:"
        sed 's/^/    /' "$scratch/said"
    elif [ -s "$scratch/reached" ]; then
        fail "the machine's nobody could write the build, or enter it: $(sort -u "$scratch/reached" | head -n 5)"
    else
        pass "verified in a new root as root, out of the reach of the machine's nobody"
    fi
fi
finish
