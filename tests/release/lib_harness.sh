#!/usr/bin/env bash
# The helpers that the checks share (lib.sh) fail a check when they should, saying what
# differed, and pass it when they should: refused() on a command that is not refused, or is
# with other words; same_release() on two folders whose files differ; unchanged() on a folder
# that changed; and a command that fails where the check did not expect it, named with its
# line. Each case is a small check of its own, run by bash.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

# a_check SNIPPET: SNIPPET as the body of a check, between lib.sh and finish; its output in
# $scratch/check.out, its exit status printed.
a_check() {
    local status=0
    bash -c '. "$0/lib.sh"; eval "$1"; finish' "$checks_dir" "$1" >"$scratch/check.out" 2>&1 || status=$?
    echo "$status"
}
# fails WHAT WORDS SNIPPET: the check SNIPPET fails, saying WORDS.
fails() {
    local status
    status=$(a_check "$3")
    if [ "$status" != 0 ] && grep -qF -- "$2" "$scratch/check.out"; then
        pass "$1: the check fails ($2)"
    else
        fail "$1: the check did not fail with \"$2\" (exit status $status); it said:"
        sed 's/^/    /' "$scratch/check.out"
    fi
}
# passes WHAT SNIPPET: the check SNIPPET passes.
passes() {
    local status
    status=$(a_check "$2")
    if [ "$status" = 0 ]; then
        pass "$1: the check passes"
    else
        fail "$1: the check failed (exit status $status); it said:"
        sed 's/^/    /' "$scratch/check.out"
    fi
}

passes "a refusal with its words" 'refused "no file" "No such file" cat /nonexistent'
fails "a command that is not refused" 'not refused with "No such file" (exit status 0)' \
    'refused "no file" "No such file" true'
fails "a refusal with other words" 'not refused with "is locked" (exit status 1)' \
    'refused "no file" "is locked" cat /nonexistent'
mkdir "$scratch/a" "$scratch/b"
echo one >"$scratch/a/file" && echo one >"$scratch/b/file"
passes "two folders of the same files" "same_release $scratch/a $scratch/b"
echo two >"$scratch/b/file"
fails "two folders whose file differs" "is not the release that $scratch/a is" "same_release $scratch/a $scratch/b"
fails "a folder that changed" "the folder: $scratch/a changed" \
    "before=\$(snapshot $scratch/a); touch $scratch/a/new; unchanged 'the folder' \"\$before\" $scratch/a"
fails "a command that fails unexpectedly" 'line 1: "false" exited with status 1, which the check did not expect' \
    'false; pass "after it"'
finish
