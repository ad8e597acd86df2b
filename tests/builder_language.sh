#!/usr/bin/env bash
# The cases of program.sh that compare a tool's words (strace's names of an errno), run as a
# builder whose own language is another: LANGUAGE, LANG and LC_* set as a French desktop sets
# them, with glibc's French messages installed (libc-l10n). Each must pass as in the C locale.
# usage: builder_language.sh PROGRAM_SH COMMAND...
set -euo pipefail
program=$1
shift
fail=0
for case in stdin one_write error_one_write; do
    env LANGUAGE=fr:de LANG=fr_FR.UTF-8 LC_ALL=C.UTF-8 LC_MESSAGES=fr_FR.UTF-8 \
        bash "$program" "$case" "$@" ||
        { echo "FAIL: program.sh $case, where the builder's language is French"; fail=1; }
done
exit $fail
