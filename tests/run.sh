#!/usr/bin/env bash
# Runs the built program in one situation and checks its exact output, errors and exit status.
# usage: run.sh CASE COMMAND...   (COMMAND runs the program, through an emulator if need be)
# Environment: PLATFORM=windows for a Windows program run under Wine, where a few cases differ;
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
wrap=() # what the program runs under, such as a tracer

# launch [ARG...]: the program with these arguments, its errors kept; the caller directs stdout.
launch() {
    status=0
    timeout 20 "${wrap[@]}" "${prog[@]}" "$@" 2>"$tmp/err" || status=$?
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

# on_terminal [stdin]: launch under script(1), which gives the program a terminal for standard
# input and output (with "stdin", for standard input alone: the output is kept in a file).
# What the terminal showed is kept, less the escape sequences that a console host draws with.
on_terminal() {
    local cmd
    printf -v cmd '%q ' timeout 20 "${wrap[@]}" "${prog[@]}"
    cmd+="2>$(printf %q "$tmp/err")"
    [ "${1:-}" = stdin ] && cmd+=" >$(printf %q "$tmp/out")"
    status=0
    script -qec "$cmd" /dev/null </dev/null >"$tmp/screen" || status=$?
    [ "${1:-}" = stdin ] ||
        perl -0777 -pe 's/\e\[[0-9;?]*[ -\/]*[@-~]//g; s/\e\][^\a\e]*(?:\a|\e\\)//g' \
            "$tmp/screen" >"$tmp/out"
}

# expect STATUS OUT ERR: the last run's exit status and exact bytes (OUT unchecked if not kept).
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

# trace [STRACE-OPTION...]: make the next launch record each write the program makes, for
# writes to list. Natively strace sees the system calls; under Wine its relay trace, which goes
# to standard error, shows the program's calls into the system.
trace() {
    if $windows; then
        prog=("${prog[@]/#WINEDEBUG=-all/WINEDEBUG=+pid,+relay}")
    else
        # LeakSanitizer, where the program has it, cannot work under a tracer.
        wrap=(strace -qq -e signal=none -e 'trace=write,writev,pwrite64,pwritev' -o "$tmp/trace"
            -E ASAN_OPTIONS=detect_leaks=0 "$@")
    fi
}

# writes: one line for each write of the last traced launch.
writes() {
    if $windows; then
        # The program's process is the first in the trace; the console host it starts is not.
        awk -F: 'NR == 1 { pid = $1 } $1 == pid && $3 ~ /^Call KERNEL32\.Write(File|Console[AW])\(/' \
            "$tmp/err"
    else
        cat "$tmp/trace"
    fi
}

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
stdin_terminal) on_terminal stdin; expect 0 "$result" "" ;;
stdout_terminal) on_terminal; expect 0 "$result" "" ;;
one_write)
    # Whatever standard output is, the result leaves in one write: a console shows it whole,
    # and no other writer to the same pipe can come between its parts.
    kinds=(file pipe terminal)
    [ -n "${NO_MALLOC:-}" ] && kinds+=(no_memory)
    fail=0
    for kind in "${kinds[@]}"; do
        rm -f "$tmp/out" "$tmp/err"
        case $kind in
        file) trace; run ;;
        pipe) trace; to_pipe ;;
        terminal) trace; on_terminal ;;
        # Without memory for stdio's own buffer, standard output would be unbuffered.
        no_memory) trace -E "LD_PRELOAD=$NO_MALLOC"; run ;;
        esac
        writes >"$tmp/writes"
        if $windows; then
            rm "$tmp/err" # the trace took its place
            want='^[^(]*\([0-9a-f]+,[0-9a-f]+,0000000b,' # a write of 11 bytes
        else
            want='^write\(1, "res is 4800", 11\) += 11$'
        fi
        if ! expect 0 "$result" "" || [ "$(grep -c . "$tmp/writes")" != 1 ] ||
            ! grep -Eq "$want" "$tmp/writes"; then
            echo "$kind: the writes were:"; cat "$tmp/writes"; fail=1
        fi
    done
    exit $fail ;;
stdout_closed)
    launch >&-
    # Under Wine, here and below, the reasons are Wine's words for the system's error codes.
    if $windows; then
        expect 1 "" "sum4: write error: Invalid handle.$eol"
    else
        expect 1 "" "sum4: write error: Bad file descriptor$eol"
    fi ;;
stdout_broken_pipe)
    # A pipe whose reader is gone.
    mkfifo "$tmp/fifo"
    exec 3<>"$tmp/fifo" 4>"$tmp/fifo" 3<&-
    launch >&4
    exec 4>&-
    if $windows; then
        # Windows has no SIGPIPE: the write fails, and the system's reason names the pipe.
        if [ "$status" != 1 ] || [ "$(wc -l <"$tmp/err")" != 1 ] ||
            ! grep -Eiqx $'sum4: write error: .*pipe.*\r' "$tmp/err"; then
            echo "exit status $status, want 1 and a write error that names the pipe:"
            od -c "$tmp/err" | head; exit 1
        fi
    elif sigpipe_kills; then
        expect $((128 + 13)) "" ""
    else
        expect 1 "" "sum4: write error: Broken pipe$eol"
    fi ;;
stdout_full)
    launch >/dev/full
    if $windows; then
        expect 1 "" "sum4: write error: Disk full.$eol"
    else
        expect 1 "" "sum4: write error: No space left on device$eol"
    fi ;;
*) echo "unknown case: $case_name" >&2; exit 2 ;;
esac
