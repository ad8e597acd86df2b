#!/usr/bin/env bash
# Runs the built program in one situation and checks its exact output, errors and exit status.
# usage: run.sh CASE COMMAND...   (COMMAND runs the program, through an emulator if need be)
set -euo pipefail

case_name=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

result="res is 4800"
# A text stream on Windows ends its lines with CR LF.
eol=$'\n'
[ "${EOL:-lf}" = crlf ] && eol=$'\r\n'
status=0

prog=("$@")

# launch [ARG...]: the program with these arguments, its errors kept; the caller directs stdout.
launch() {
    status=0
    timeout 20 "${prog[@]}" "$@" 2>"$tmp/err" || status=$?
}

# run [ARG...]: launch, with the output kept too.
run() {
    launch "$@" >"$tmp/out"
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

case $case_name in
args_none) run; expect 0 "$result" "" ;;
args_options) run --help -v -h --version /? -- -; expect 0 "$result" "" ;;
args_many) mapfile -t many < <(seq 3000); run "${many[@]}"; expect 0 "$result" "" ;;
args_odd) run "" " " $'\xff\xfe' 'é' '%d %s %n'; expect 0 "$result" "" ;;
output_pipe)
    status=0
    timeout 20 "${prog[@]}" 2>"$tmp/err" | cat >"$tmp/out" || status=$?
    expect 0 "$result" "" ;;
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
stdin_terminal)
    # script(1) gives the program a terminal for standard input; its output goes to files.
    printf -v cmd '%q ' timeout 20 "${prog[@]}"
    printf -v cmd '%s>%q 2>%q' "$cmd" "$tmp/out" "$tmp/err"
    status=0
    script -qec "$cmd" /dev/null </dev/null >/dev/null || status=$?
    expect 0 "$result" "" ;;
stdout_closed)
    launch >&-
    expect 1 "" "sum4: write error: Bad file descriptor$eol" ;;
stdout_broken_pipe)
    # A pipe whose reader is gone: by default SIGPIPE ends the program. Whoever started this
    # test may have set SIGPIPE to be ignored, which the program inherits: then the write fails.
    mkfifo "$tmp/fifo"
    exec 3<>"$tmp/fifo" 4>"$tmp/fifo" 3<&-
    launch >&4
    exec 4>&-
    if [ -n "$(trap -p PIPE)" ]; then
        expect 1 "" "sum4: write error: Broken pipe$eol"
    else
        expect $((128 + 13)) "" ""
    fi ;;
stdout_full)
    launch >/dev/full
    expect 1 "" "sum4: write error: No space left on device$eol" ;;
*) echo "unknown case: $case_name" >&2; exit 2 ;;
esac
