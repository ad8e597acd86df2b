#!/usr/bin/env bash
# Runs the built program in one situation and checks its exact output, errors and exit status.
# usage: program.sh CASE COMMAND...   (COMMAND runs the program, through an emulator if need be)
# Environment: PLATFORM=windows for a Windows program run under Wine (text lines end in CR LF);
# NO_MALLOC, a library to preload that makes every allocation fail (native builds only);
# LANGUAGES, the locales that the errors case runs in besides C, made in LOCPATH.
set -euo pipefail
# The builder's language reaches no tool whose words are compared (strace's names of an errno):
# every case runs in the C locale, but for the languages that the errors case sets on purpose.
while IFS= read -r variable; do unset "$variable"; done < <(compgen -e | grep -E '^(LANGUAGE|LANG|LC_[A-Z_]+)$')
export LC_ALL=C

case_name=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

result="res is 4800"
# The exit statuses that the cases want are those that the manual page gives: what it says of
# each is checked here, against the program, and said nowhere else.
page=$(dirname -- "${BASH_SOURCE[0]}")/../packaging/sum4.1.in
# page_status WORDS: the status of the EXIT STATUS section whose text starts with WORDS.
page_status() {
    local got
    got=$(awk -v words="$1" '/^\.SH / { section = $0 }
        section == ".SH EXIT STATUS" && last ~ /^\.B [0-9]+$/ && index($0, words) == 1 { print substr(last, 4) }
        { last = $0 }' "$page")
    [[ $got =~ ^[0-9]+$ ]] || { echo "the manual page $page gives no one exit status for \"$1\"" >&2; return 1; }
    echo "$got"
}
written=$(page_status "The result was written.")
unwritten=$(page_status "The result could not be written")
windows=false
[ "${PLATFORM:-}" = windows ] && windows=true
# A text stream on Windows ends its lines with CR LF.
eol=$'\n'
$windows && eol=$'\r\n'
status=0

prog=("$@")
if $windows; then
    # Wine in the C locale cannot decode a path that is not ASCII, such as a checkout's: run a
    # copy of the program from here.
    cp "${prog[-1]}" "$tmp/sum4.exe"
    prog[-1]=$tmp/sum4.exe
    cd "$tmp"
fi
wrap=()   # what the program runs under, such as a tracer
err='file' # where launch sends standard error: a file, or with err=pipe a pipe

# q WORD: WORD in single quotes, for the sh that script runs: printf %q, in the C locale, would
# write a non-ASCII letter as $'\303...', which sh does not read.
q() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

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

# capture [ARG...]: launch, with the output kept too.
capture() {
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
# that a console host draws with. What is typed at it comes from the file named by keys, if
# that is set. The program stays in the terminal's foreground, where a read gets what is typed.
on_terminal() {
    local shown=$1 cmd="" word
    shift
    for word in timeout --foreground 20 "${wrap[@]}" "${prog[@]}"; do cmd+="$(q "$word") "; done
    cmd+="$*"
    status=0
    script -qec "$cmd" /dev/null <"${keys:-/dev/null}" >"$tmp/screen" || status=$?
    [ "$shown" = none ] ||
        perl -0777 -pe 's/\e\[[0-9;?]*[ -\/]*[@-~]//g; s/\e\][^\a\e]*(?:\a|\e\\)//g' \
            "$tmp/screen" >"$tmp/$shown"
}

# expect STATUS OUT ERR: the last run's exit status and exact bytes (each unchecked if not kept).
expect() {
    local fail=0
    printf '%s' "$2" >"$tmp/want_out"
    printf '%s' "$3" >"$tmp/want_err"
    [ "$status" = "$1" ] || { echo "exit status $status, want $1, as the manual page gives it"; fail=1; }
    for stream in out err; do
        if [ -f "$tmp/$stream" ] && ! cmp -s "$tmp/want_$stream" "$tmp/$stream"; then
            echo "std$stream differs:"; od -c "$tmp/$stream" | sed -n 1,10p; fail=1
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

# The preloaded library by its name alone, found in its folder: LD_PRELOAD splits at spaces.
no_malloc=${NO_MALLOC:-}
no_memory=(-E "LD_PRELOAD=${no_malloc##*/}" -E "LD_LIBRARY_PATH=${no_malloc%/*}")

full="sum4: write error: No space left on device$eol" # what a full disk gets on standard error
input=$tmp/input # something to read, for a program that would wrongly read it
printf 'input\n' >"$input"

# held_pipe NAME [FILE]: a pipe at $tmp/NAME whose writer (this shell) stays open, holding what
# FILE holds, if given: a program that read it to the end would wait for more.
held_pipe() {
    local fd
    mkfifo "$tmp/$1"
    exec {fd}<>"$tmp/$1"
    [ -z "${2:-}" ] || cat "$2" >&"$fd"
}

# The one write of the result, as writes shows it.
result_write="write(1, \"$result\", ${#result}) = ${#result}"
$windows && result_write=$(printf %08x ${#result})

case $case_name in
args)
    fail=0
    mapfile -t many < <(seq 3000)
    for list in none options many odd; do
        case $list in
        none) argv=() ;;
        options) argv=(--help -v -h --version /? -- -) ;;
        many) argv=("${many[@]}") ;;
        odd) argv=("" " " $'\xff\xfe' 'é' '%d %s %n') ;;
        esac
        capture "${argv[@]}"
        expect "$written" "$result" "" || { echo "with arguments: $list"; fail=1; }
    done
    exit $fail ;;
env_empty)
    status=0
    env -i timeout 20 "${prog[@]}" >"$tmp/out" 2>"$tmp/err" || status=$?
    expect "$written" "$result" "" ;;
stdin)
    # Whatever standard input is, it is never read, so nothing waits on it. Each kind but the
    # last two has something in it, so that a read shows in the trace at once rather than
    # hanging; the silent pipe and terminal, where a read would hang, run only once the others
    # have shown that nothing reads. (A closed standard input cannot be waited on, and the
    # loader takes its number for a file of its own.)
    held_pipe pipe "$input"
    held_pipe keys "$input"
    held_pipe silent
    fail=0
    for kind in closed null pipe terminal silent_pipe silent_terminal; do
        [[ $kind != silent_* ]] || [ $fail = 0 ] || break
        rm -f "$tmp/out" "$tmp/err"
        wrap=()
        [ $kind = closed ] || trace
        case $kind in
        closed) capture <&- ;;
        null) capture </dev/null ;;
        pipe) capture <"$tmp/pipe" ;;
        silent_pipe) capture <"$tmp/silent" ;;
        terminal) keys=$tmp/keys on_terminal none ">$(q "$tmp/out")" "2>$(q "$tmp/err")" ;;
        silent_terminal) on_terminal none ">$(q "$tmp/out")" "2>$(q "$tmp/err")" ;;
        esac
        if [ $kind != closed ]; then
            traced "standard input $kind" "$result_write" || fail=1
            $windows && rm "$tmp/err" # the trace took its place
        fi
        expect "$written" "$result" "" || { echo "standard input $kind"; fail=1; }
    done
    exit $fail ;;
one_write)
    # Whatever standard output is, the result leaves in one write: a console shows it whole,
    # and no other writer to the same pipe can come between its parts. Standard input, here
    # a file with something to read, is never read.
    kinds=(file pipe terminal)
    [ -n "${NO_MALLOC:-}" ] && kinds+=(no_memory)
    fail=0
    for kind in "${kinds[@]}"; do
        rm -f "$tmp/out" "$tmp/err"
        case $kind in
        file) trace; capture <"$input" ;;
        pipe) trace; to_pipe <"$input" ;;
        terminal) trace; on_terminal out "<$(q "$input")" "2>$(q "$tmp/err")" ;;
        # Without memory for stdio's own buffer, standard output would be unbuffered.
        no_memory) trace "${no_memory[@]}"; capture <"$input" ;;
        esac
        traced "$kind" "$result_write" || fail=1
        $windows && rm "$tmp/err"
        expect "$written" "$result" "" || fail=1
    done
    exit $fail ;;
error_one_write)
    # The same for the diagnostic, whatever standard error is (a Windows console included),
    # after the one failed write of the result.
    kinds=(file pipe terminal)
    [ -n "${NO_MALLOC:-}" ] && kinds+=(no_memory)
    want=("write(1, \"$result\", ${#result}) = -1 ENOSPC (No space left on device)"
        "write(2, \"${full%$'\n'}\\n\", ${#full}) = ${#full}")
    $windows && want=("$result_write" "$(printf %08x ${#full})")
    fail=0
    for kind in "${kinds[@]}"; do
        rm -f "$tmp/err"
        case $kind in
        file) trace; launch >/dev/full <"$input" ;;
        pipe) trace; err=pipe launch >/dev/full <"$input" ;;
        terminal) trace; on_terminal err "<$(q "$input")" ">/dev/full" ;;
        no_memory) trace "${no_memory[@]}"; launch >/dev/full <"$input" ;;
        esac
        traced "$kind" "${want[@]}" || fail=1
        $windows && rm "$tmp/err"
        # A terminal shows a line end as CR LF.
        [ "$kind" = terminal ] && ! $windows && sed -i 's/\r$//' "$tmp/err"
        expect "$unwritten" "" "$full" || fail=1
    done
    exit $fail ;;
errors)
    # The same plain ASCII words on every platform, whatever the user's language and code page:
    # for a full disk, a closed standard output, a pipe with no reader (where that is not
    # SIGPIPE's to end), and natively a device error that only the close reports.
    fail=0
    read -ra languages <<<"${LANGUAGES:-}"
    [ ${#languages[@]} -gt 0 ] || { echo "errors: no LANGUAGES to run in besides C"; exit 1; }
    for lang in C "${languages[@]}"; do
        [ "$lang" = C ] || [ -d "${LOCPATH:-}/$lang" ] ||
            { echo "no locale $lang in LOCPATH '${LOCPATH:-}'"; fail=1; continue; }
        in=(env LC_ALL="$lang" LANG="$lang")
        wrap=("${in[@]}")
        rm -f "$tmp/out"
        launch >/dev/full
        expect "$unwritten" "" "$full" || { echo "full, in $lang"; fail=1; }
        launch >&-
        expect "$unwritten" "" "sum4: write error: Bad file descriptor$eol" || { echo "closed, in $lang"; fail=1; }
        to_broken_pipe
        if $sigpipe; then
            expect $((128 + 13)) "" "" || { echo "broken pipe, in $lang"; fail=1; }
        else
            expect "$unwritten" "" "sum4: write error: Broken pipe$eol" || { echo "broken pipe, in $lang"; fail=1; }
        fi
        if ! $windows; then
            # strace fails the program's own close of standard output, and nothing else.
            wrap=("${in[@]}" strace -qq -o /dev/null -E ASAN_OPTIONS=detect_leaks=0
                -P "$tmp/out" -e trace=close -e inject=close:error=EIO)
            capture
            expect "$unwritten" "$result" "sum4: write error: Input/output error$eol" ||
                { echo "error at the close, in $lang"; fail=1; }
            rm "$tmp/out"
        fi
    done
    exit $fail ;;
*) echo "unknown case: $case_name" >&2; exit 2 ;;
esac
