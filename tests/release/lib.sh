# shellcheck shell=bash
# What the checks of the release share; each sources it first. It gives a scratch folder that
# goes with the check, a count of failures that the check ends with, and fixtures: the working
# tree as it is, uncommitted changes included, as a commit of a scratch repository, and a
# release made from it.
# Environment: SUM4_SOURCE_DIR, the top of the sources (the working tree to check).
set -eEuo pipefail
# The builder's language reaches no tool whose words are compared; LANGUAGE would, over LC_ALL.
unset LANGUAGE
export LC_ALL=C.UTF-8
# A command that fails where the check did not expect it stops the check: it is named, with
# its file and line, as a failure of the check's own (what it said is above).
unexpected() {
    local status=$?
    printf 'FAIL: %s, line %s: "%s" exited with status %s, which the check did not expect\n' \
        "$(basename -- "${BASH_SOURCE[1]:-$0}")" "${BASH_LINENO[0]}" "$BASH_COMMAND" "$status"
}
trap unexpected ERR
source_dir=${SUM4_SOURCE_DIR:?the checks are run by ctest, which sets SUM4_SOURCE_DIR}
checks_dir=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)
scratch=$(mktemp -d)
trap 'rm -rf --one-file-system -- "$scratch"' EXIT
failures=0

# fail WHAT: a failure, said with what differed; the check goes on, and ends failing.
fail() { printf 'FAIL: %s\n' "$*"; failures=$((failures + 1)); }
# skip WHY: the check cannot run here, and ctest shows it as skipped, with WHY.
skip() { printf 'skipped: %s\n' "$*"; exit 77; }
# needs_root: $root_tool, the tool that makes a fresh Debian root; skipped, saying why, where
# none can be made here.
needs_root() {
    local why
    root_tool=$checks_dir/../../packaging/debian-root
    why=$(bash "$root_tool" --why-not)
    [ -z "$why" ] || skip "no root can be made here: $why"
}
# pass WHAT: one case passed.
pass() { printf 'ok: %s\n' "$*"; }
# finish: the check's end, failing if any case failed.
finish() {
    [ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }
    echo "all passed"
}

# says WORDS FILE: FILE holds WORDS, with its line breaks and runs of spaces read as one space
# (CMake and the scripts fold long messages).
says() { grep -qF -- "$1" <<<"$(tr -s '\n ' ' ' <"$2")"; }

# refused WHAT WORDS COMMAND...: COMMAND fails, saying WORDS; else a failure that shows what it
# said. Its output is kept in $scratch/said; the check goes on either way.
refused() {
    local what=$1 words=$2 status=0
    shift 2
    "$@" >"$scratch/said" 2>&1 </dev/null || status=$?
    if [ $status = 0 ] || ! says "$words" "$scratch/said"; then
        fail "$what: not refused with \"$words\" (exit status $status); it said:"
        sed 's/^/    /' "$scratch/said"
        return 0
    fi
    pass "$what: refused ($words)"
}

# scratch_commit DIR: the working tree, as it is, as the one commit of a new repository in DIR,
# made with no setting of the user's.
scratch_commit() {
    local dir=$1
    mkdir -p "$dir"
    if [ -e "$source_dir/.git" ]; then
        git -C "$source_dir" ls-files -z -co --exclude-standard | (cd "$source_dir" && xargs -0 cp -P --parents -t "$dir")
    else
        tar -C "$source_dir" --exclude=./build --exclude=./bench/out -cf - . | tar -C "$dir" -xf -
    fi
    scratch_git "$dir" init -q
    scratch_git "$dir" add -A
    scratch_git "$dir" commit -q -m "the working tree"
}
# scratch_git DIR ARG...: git in DIR, as a user of no settings, with an identity of its own and
# one time, so that the same files make the same commit in every check of a run.
scratch_git() {
    local dir=$1
    shift
    env -i PATH="$PATH" HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=check \
        GIT_AUTHOR_EMAIL=check@example.org GIT_COMMITTER_NAME=check \
        GIT_COMMITTER_EMAIL=check@example.org GIT_AUTHOR_DATE='@1766000000 +0000' \
        GIT_COMMITTER_DATE='@1766000000 +0000' git -C "$dir" "$@"
}

# same_release MADE OTHER [FILE...]: OTHER holds the release that MADE holds, every file the
# same bytes but the FILEs named, as verify-release compares them; else a failure.
same_release() {
    local made=$1 other=$2
    shift 2
    if "$source_dir/verify-release" --compare "$made" "$other" --except "$@" >"$scratch/compared" 2>&1; then
        pass "the same bytes: $other"
    else
        fail "$other is not the release that $made is:"
        sed 's/^/    /' "$scratch/compared"
    fi
}
# release TREE OUT [ENV...]: make-release of TREE into OUT, in the environment ENV, its output
# in OUT.log; a failure, with its output, where it fails.
release() {
    local tree=$1 out=$2
    shift 2
    (cd "$tree" && env "$@" ./make-release "$out") >"$out.log" 2>&1 && return
    fail "make-release of $tree into $out failed:"
    sed 's/^/    /' "$out.log"
    return 1
}
# plain_release TREE OUT: the release of TREE, as a scratch commit, made with nothing set, into
# OUT: a copy of the one that the fixture release.plain made for the run where it is of the same
# commit, or made here.
plain_release() {
    local tree=$1 out=$2 fixture=${SUM4_FIXTURE_DIR:-}
    if [ -n "$fixture" ] && [ -d "$fixture/plain" ] &&
        [ "$(scratch_git "$fixture/sum4" rev-parse HEAD 2>/dev/null)" = "$(scratch_git "$tree" rev-parse HEAD)" ]; then
        cp -a "$fixture/plain" "$out"
    else
        release "$tree" "$out"
    fi
}
# shipped TREE DIR: shipped.sh on the release in DIR, made from TREE, running the zip's program
# where Wine is.
shipped() {
    local without=()
    command -v wine >/dev/null || without=(--without-wine)
    bash "$checks_dir/shipped.sh" "${without[@]}" "$@"
}
# rechecksum DIR FILE...: the checksums of FILE... in DIR made to match them again, in their
# .sha256 files and the buildinfo, and the buildinfo's own, and SHA256SUMS of them all, as a
# mirror that forges a release would (it cannot sign it).
rechecksum() {
    local dir=$1 file kind sum buildinfo
    shift
    buildinfo=$(cd "$dir" && echo sum4_*.buildinfo)
    for file; do
        (cd "$dir" && sha256sum "$file" >"$file.sha256")
        for kind in md5:32 sha1:40 sha256:64; do
            for sum in "$file" "$file.sha256"; do
                sed -i "s/^ [0-9a-f]\{${kind#*:}\} [0-9]* $sum\$/ $("${kind%:*}sum" <"$dir/$sum" | cut -d' ' -f1) $(stat -c %s "$dir/$sum") $sum/" "$dir/$buildinfo"
            done
        done
    done
    (cd "$dir" && sha256sum "$buildinfo" >"$buildinfo.sha256")
    bash "$checks_dir/../../packaging/sign-release" sums "$dir"
}
# copy_of RELEASE NAME: a copy of the release folder RELEASE as $scratch/NAME, to make wrong;
# prints its path.
copy_of() { rm -rf "${scratch:?}/$2" && cp -a "$1" "$scratch/$2" && echo "$scratch/$2"; }
# own_mounts: what runs a command in a mount namespace of the check's own, where it may mount
# and only it sees what it mounts: a plain one for root, a user namespace's for anyone else.
own_mounts=(unshare --mount --propagation private)
[ "$(id -u)" = 0 ] || own_mounts=(unshare --user --map-root-user --mount)
# on_full_disk WORDS COMMAND...: COMMAND, with TMPDIR on a file system of 1 MiB of the check's
# own ($scratch/small, mounted in its own mount namespace), fails saying WORDS; left out, saying
# so, where no mount namespace can be made.
on_full_disk() {
    local words=$1
    shift
    if ! "${own_mounts[@]}" true 2>/dev/null; then
        echo "left out: a full disk, for want of a mount namespace to mount a small one in"
        return
    fi
    # shellcheck disable=SC2016 # for the shell in the namespace
    refused "a full disk" "$words" "${own_mounts[@]}" sh -c \
        'mkdir "$0" && mount -t tmpfs -o size=1m tmpfs "$0" && TMPDIR=$0 exec "$@"' "$scratch/small" "$@"
}
# snapshot DIR: every entry under DIR with its mode, size and time, and each file's checksum.
snapshot() {
    (cd "$1" && find . -printf '%p %m %s %T@\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}
# unchanged WHAT BEFORE DIR: DIR's snapshot is still BEFORE; else a failure, with the difference.
unchanged() {
    local now
    now=$(snapshot "$3")
    [ "$now" = "$2" ] && return
    fail "$1: $3 changed:"
    diff <(echo "$2") <(echo "$now") | sed 's/^/    /' || true
}
# listening: a listener on this machine's loopback that notes each peer, to show that a build
# has no network: its port in $scratch/listening/port, a line for each peer that connected in
# $scratch/listening/peers. It ends with the check.
listening() {
    mkdir "$scratch/listening"
    perl -MIO::Socket::INET -e '
        my $server = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 5) or die;
        open(my $out, ">", "$ARGV[0]/port") or die; print $out $server->sockport, "\n"; close $out;
        while (my $peer = $server->accept) {
            open(my $peers, ">>", "$ARGV[0]/peers") or die; print $peers "a peer\n"; close $peers; close $peer;
        }' "$scratch/listening" </dev/null >/dev/null 2>&1 &
    listener=$!
    trap 'kill "$listener" 2>/dev/null || true; rm -rf --one-file-system -- "$scratch"' EXIT
    for _ in $(seq 100); do [ -s "$scratch/listening/port" ] && return; sleep 0.1; done
    fail "the listener on the loopback did not start"
    return 1
}
# as_job COMMAND...: COMMAND started as a terminal starts a job, in a process group of its own
# (perl gives back SIGINT, which a job started with & ignores), its output in $scratch/job.log;
# $job is its process group.
as_job() {
    setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV' "$@" >"$scratch/job.log" 2>&1 </dev/null &
    job=$!
}
# interrupt_job WHAT WORDS: the job, interrupted as a terminal's Ctrl-C does it (SIGINT to its
# process group), ends with exit status 130, saying WORDS on a line of its own; else a failure,
# with what it said.
interrupt_job() {
    local status=0
    kill -INT -- "-$job" 2>/dev/null || true # (gone already, where it failed)
    wait "$job" || status=$?
    if [ $status = 130 ] && grep -qxF -- "$2" "$scratch/job.log"; then
        pass "$1: says so, exit 130"
    else
        fail "$1: exit $status, and it said:"
        tail -n 20 "$scratch/job.log" | sed 's/^/    /'
    fi
}
# free_uid: a user ID that no account or group has, for a user of whom nothing lasts.
free_uid() {
    local uid=$((61000 + RANDOM % 4000))
    while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
    echo "$uid"
}
