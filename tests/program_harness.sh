#!/usr/bin/env bash
# The harness that runs the program, program.sh, fails on a wrong program, saying what differed: one
# that prints another result, one that exits with another status, one that writes to standard
# error too, and one that says nothing.
# usage: program_harness.sh PROGRAM_SH
set -euo pipefail
program_sh=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Each row: what the program does (a shell command), then the words that program.sh must say.
cases=(
    "printf 'res is 4801'|stdout differs"
    "printf 'res is 4800'; exit 3|exit status 3, want 0"
    "printf 'res is 4800'; echo 'a warning' >&2|stderr differs"
    "true|stdout differs"
)
fail=0
for row in "${cases[@]}"; do
    command=${row%%|*} words=${row#*|}
    printf '#!/bin/sh\n%s\n' "$command" >"$tmp/program"
    chmod +x "$tmp/program"
    status=0
    bash "$program_sh" args "$tmp/program" >"$tmp/said" 2>&1 || status=$?
    if [ $status = 0 ] || ! grep -qF -- "$words" "$tmp/said"; then
        echo "program.sh passed a program that does \"$command\", or did not say \"$words\" (status $status):"
        sed 's/^/    /' "$tmp/said"
        fail=1
    fi
done
exit $fail
