#!/usr/bin/env bash
# Runs the built program in one situation and checks its exact output, errors and exit status.
# usage: run.sh CASE COMMAND...   (COMMAND runs the program, through an emulator if need be)
# Environment: PLATFORM=windows for a Windows program run under Wine (text lines end in CR LF);
# NO_MALLOC, a library to preload that makes every allocation fail (native builds only).
set -euo pipefail

case_name=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

result="res is 4800"
windows=false
[ "${PLATFORM:-}" = windows ] && windows=true
# A text stream on Windows ends its lines with CR LF.
eol=$'\n'
$windows && eol=$'\r\n'
status=0

prog=("$@")
wrap=()   # what the program runs under, such as a tracer
err='file' # where launch sends standard error: a file, or with err=pipe a pipe

# q PATH: PATH quoted for a shell command line.
q() { printf %q "$1"; }

# launch [ARG...]: the program with these arguments, its errors kept; the caller directs stdout.
launch() {
    local to=$tmp/err
    if [ "$err" = pipe ]; then
        to=$tmp/err_pipe
        rm -f "$to"
        mkfifo "$to"
        cat "$to" >"$tmp/err" &
    fi
    status=0
    timeout 20 "${wrap[@]}" "${prog[@]}" "$@" 2>"$to" || status=$?
    [ "$err" != pipe ] || wait $!
}

# run [ARG...]: launch, with the output kept too.
run() {
    launch "$@" >"$tmp/out"
}

# to_pipe: launch with standard output a pipe, whose far end keeps what arrives.
to_pipe() {
    launch > >(cat >"$tmp/out")
    wait $!
}

# on_terminal SHOWN [REDIRECTION...]: launch under script(1), which gives the program a terminal
# for each standard stream that no REDIRECTION (shell syntax, paths quoted) sends elsewhere.
# What the terminal showed is kept as SHOWN (out or err, or none), less the escape sequences
# that a console host draws with.
on_terminal() {
    local shown=$1 cmd
    shift
    printf -v cmd '%q ' timeout 20 "${wrap[@]}" "${prog[@]}"
    cmd+="$*"
    status=0
    script -qec "$cmd" /dev/null </dev/null >"$tmp/screen" || status=$?
    [ "$shown" = none ] ||
        perl -0777 -pe 's/\e\[[0-9;?]*[ -\/]*[@-~]//g; s/\e\][^\a\e]*(?:\a|\e\\)//g' \
            "$tmp/screen" >"$tmp/$shown"
}

# expect STATUS OUT ERR: the last run's exit status and exact bytes (each unchecked if not kept).
expect() {
    local fail=0
    printf '%s' "$2" >"$tmp/want_out"
    printf '%s' "$3" >"$tmp/want_err"
    [ "$status" = "$1" ] || { echo "exit status $status, want $1"; fail=1; }
    for stream in out err; do
        if [ -f "$tmp/$stream" ] && ! cmp -s "$tmp/want_$stream" "$tmp/$stream"; then
            echo "std$stream differs:"; od -c "$tmp/$stream" | head; fail=1
        fi
    done
    return $fail
}

# Whether SIGPIPE ends a program started from here: neither ignored nor blocked by whoever
# started this test (both are inherited, and then the write fails with EPIPE instead).
sigpipe_kills() {
    local ign blk
    ign=$(awk '$1 == "SigIgn:" { print $2 }' /proc/self/status)
    blk=$(awk '$1 == "SigBlk:" { print $2 }' /proc/self/status)
    (( (((16#$ign) | (16#$blk)) >> (13 - 1) & 1) == 0 ))
}

# to_broken_pipe: launch with standard output a pipe whose reader is gone.
to_broken_pipe() {
    rm -f "$tmp/fifo"
    mkfifo "$tmp/fifo"
    exec 3<>"$tmp/fifo" 4>"$tmp/fifo" 3<&-
    launch >&4
    exec 4>&-
}
# Whether that ends the program on SIGPIPE. Windows has none: there the write fails, as where
# SIGPIPE is ignored.
sigpipe=false
! $windows && sigpipe_kills && sigpipe=true

# trace [STRACE-OPTION...]: make the next launch record what the program reads and writes, for
# writes and stdin_reads. Natively strace sees the system calls; under Wine the relay trace,
# which goes where standard error goes and so ends up in $tmp/err, shows the program's calls
# into the system.
trace() {
    if $windows; then
        prog=("${prog[@]/#WINEDEBUG=-all/WINEDEBUG=+pid,+relay}")
    else
        # Each call in full (-s), one space before its result (-a). LeakSanitizer, where the
        # program has it, cannot work under a tracer.
        wrap=(strace -qq -a1 -s256 -e signal=none -o "$tmp/trace" -E ASAN_OPTIONS=detect_leaks=0
            -e 'trace=read,readv,pread64,preadv,preadv2,write,writev,pwrite64,pwritev,pwritev2' "$@")
    fi
}

# The program's own calls in the relay trace: its process is the first there, and the console
# host it starts is not.
own_calls() {
    awk -F: 'NR == 1 { pid = $1 } $1 == pid { sub(/^[0-9a-f]+:[0-9a-f]+:/, ""); print }' "$tmp/err"
}

# writes: one line for each write of the last traced launch: the system call natively, the
# number of bytes or characters (in hexadecimal) under Wine.
writes() {
    if $windows; then
        own_calls | sed -En 's/^Call KERNEL32\.Write(File|Console[AW])\([0-9a-f]+,[0-9a-f]+,([0-9a-f]+),.*/\2/p'
    else
        grep -E '^(write|writev|pwrite64|pwritev2?)\(' "$tmp/trace" || true
    fi
}

# stdin_reads: each read of standard input in the last traced launch. Under Wine, a read of the
# handle that the program was given as standard input.
stdin_reads() {
    if $windows; then
        own_calls | awk '
            /^Call KERNEL32\.GetStdHandle\(fffffff6\)/ { asked = 1; next }
            asked && match($0, /^Ret  KERNEL32\.GetStdHandle\(\) retval=[0-9a-f]+/) {
                handle = substr($0, RLENGTH - 7, 8); asked = 0; next
            }
            /^Call KERNEL32\.Read(File|Console[AW]?|ConsoleInput[AW]?)\(/ {
                if (substr($0, index($0, "(") + 1, 8) == handle) print
            }
            END { if (handle == "") print "(no standard input handle in the trace)" }'
    else
        grep -E '^(read|readv|pread64|preadv2?)\(0,' "$tmp/trace" || true
    fi
}

# traced KIND WRITE...: the last traced launch wrote exactly WRITE..., as writes shows them,
# and read nothing from standard input.
traced() {
    local kind=$1
    shift
    writes >"$tmp/writes"
    stdin_reads >"$tmp/reads"
    printf '%s\n' "$@" >"$tmp/want_writes"
    if ! cmp -s "$tmp/want_writes" "$tmp/writes"; then
        echo "$kind: the writes were:"; cat "$tmp/writes"; echo "$kind: want:"; cat "$tmp/want_writes"
        return 1
    fi
    [ ! -s "$tmp/reads" ] || { echo "$kind: standard input was read:"; cat "$tmp/reads"; return 1; }
}

full="sum4: write error: No space left on device$eol" # what a full disk gets on standard error
input=$tmp/input # something to read, for a program that would wrongly read it
printf 'input\n' >"$input"

case $case_name in
args_none) run; expect 0 "$result" "" ;;
args_options) run --help -v -h --version /? -- -; expect 0 "$result" "" ;;
args_many) mapfile -t many < <(seq 3000); run "${many[@]}"; expect 0 "$result" "" ;;
args_odd) run "" " " $'\xff\xfe' 'é' '%d %s %n'; expect 0 "$result" "" ;;
output_pipe) to_pipe; expect 0 "$result" "" ;;
env_empty)
    status=0
    env -i timeout 20 "${prog[@]}" >"$tmp/out" 2>"$tmp/err" || status=$?
    expect 0 "$result" "" ;;
stdin_closed) run <&-; expect 0 "$result" "" ;;
stdin_null) run </dev/null; expect 0 "$result" "" ;;
stdin_silent_pipe)
    # A pipe whose writer (this shell) stays open and never writes: reading would hang.
    mkfifo "$tmp/fifo"
    exec 3<>"$tmp/fifo"
    run <"$tmp/fifo"
    exec 3>&-
    expect 0 "$result" "" ;;
stdin_terminal) on_terminal none ">$(q "$tmp/out")" "2>$(q "$tmp/err")"; expect 0 "$result" "" ;;
stdout_terminal) on_terminal out "2>$(q "$tmp/err")"; expect 0 "$result" "" ;;
one_write)
    # Whatever standard output is, the result leaves in one write: a console shows it whole,
    # and no other writer to the same pipe can come between its parts. Standard input, here
    # a file with something to read, is never read.
    kinds=(file pipe terminal)
    [ -n "${NO_MALLOC:-}" ] && kinds+=(no_memory)
    want='write(1, "res is 4800", 11) = 11'
    $windows && want=0000000b
    fail=0
    for kind in "${kinds[@]}"; do
        rm -f "$tmp/out" "$tmp/err"
        case $kind in
        file) trace; run <"$input" ;;
        pipe) trace; to_pipe <"$input" ;;
        terminal) trace; on_terminal out "<$(q "$input")" "2>$(q "$tmp/err")" ;;
        # Without memory for stdio's own buffer, standard output would be unbuffered.
        no_memory) trace -E "LD_PRELOAD=$NO_MALLOC"; run <"$input" ;;
        esac
        traced "$kind" "$want" || fail=1
        $windows && rm "$tmp/err" # the trace took its place
        expect 0 "$result" "" || fail=1
    done
    exit $fail ;;
error_one_write)
    # The same for the diagnostic, whatever standard error is (a Windows console included),
    # after the one failed write of the result.
    kinds=(file pipe terminal)
    [ -n "${NO_MALLOC:-}" ] && kinds+=(no_memory)
    want=('write(1, "res is 4800", 11) = -1 ENOSPC (No space left on device)'
        'write(2, "sum4: write error: No space left on device\n", 43) = 43')
    $windows && want=(0000000b "$(printf %08x ${#full})")
    fail=0
    for kind in "${kinds[@]}"; do
        rm -f "$tmp/err"
        case $kind in
        file) trace; launch >/dev/full <"$input" ;;
        pipe) trace; err=pipe launch >/dev/full <"$input" ;;
        terminal) trace; on_terminal err "<$(q "$input")" ">/dev/full" ;;
        no_memory) trace -E "LD_PRELOAD=$NO_MALLOC"; launch >/dev/full <"$input" ;;
        esac
        traced "$kind" "${want[@]}" || fail=1
        $windows && rm "$tmp/err"
        # A terminal shows a line end as CR LF.
        [ "$kind" = terminal ] && ! $windows && sed -i 's/\r$//' "$tmp/err"
        expect 1 "" "$full" || fail=1
    done
    exit $fail ;;
# The same words on every platform.
stdout_closed) launch >&-; expect 1 "" "sum4: write error: Bad file descriptor$eol" ;;
stdout_broken_pipe)
    to_broken_pipe
    if $sigpipe; then
        expect $((128 + 13)) "" ""
    else
        expect 1 "" "sum4: write error: Broken pipe$eol"
    fi ;;
stdout_full) launch >/dev/full; expect 1 "" "$full" ;;
error_languages)
    # The same plain ASCII words whatever the user's language and code page.
    fail=0
    for lang in de_DE.UTF-8 ru_RU.UTF-8 ja_JP.UTF-8 fr_FR.ISO-8859-1; do
        wrap=(env LC_ALL="$lang" LANG="$lang")
        launch >/dev/full
        expect 1 "" "$full" || { echo "in $lang"; fail=1; }
        launch >&-
        expect 1 "" "sum4: write error: Bad file descriptor$eol" || { echo "in $lang"; fail=1; }
        if ! $sigpipe; then
            to_broken_pipe
            expect 1 "" "sum4: write error: Broken pipe$eol" || { echo "in $lang"; fail=1; }
        fi
    done
    exit $fail ;;
*) echo "unknown case: $case_name" >&2; exit 2 ;;
esac
