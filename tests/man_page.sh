#!/bin/sh
# Checks that the manual page renders without a single warning, names this version, and that
# each of its examples, run with the built program, shows exactly what the page says it shows.
# usage: man_page.sh PAGE VERSION PROGRAM
set -eu
out=$(groff -man -ww -Tutf8 -z "$1" 2>&1) && [ -z "$out" ] || { echo "$out"; exit 1; }
grep -q "^\.TH SUM4 1 .* \"sum4 $2\"" "$1" || { echo "no version $2 in $1"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Each example of EXAMPLES, between .EX and .EE: N.cmd, its command (after "$ "), and N.want,
# the lines that the page shows it printing.
awk -v dir="$tmp" '
    /^\.SH / { examples = ($0 == ".SH EXAMPLES"); next }
    !examples { next }
    $0 == ".EX" { n++; inside = 1; first = 1; printf "" >(dir "/" n ".want"); next }
    $0 == ".EE" { inside = 0; next }
    inside {
        gsub(/\\-/, "-")
        if (first) { if (!sub(/^\$ /, "")) print "(no command)"; print >(dir "/" n ".cmd"); first = 0 }
        else print >(dir "/" n ".want")
    }' "$1"
[ -e "$tmp/1.cmd" ] || { echo "no examples in $1"; exit 1; }
bin=$(cd "$(dirname -- "$3")" && pwd)
fail=0
for cmd in "$tmp"/*.cmd; do
    mkdir "$tmp/run"
    (cd "$tmp/run" && PATH=$bin:$PATH LC_ALL=C sh -c "$(cat "$cmd")") >"$tmp/got" 2>&1 || true
    if ! cmp -s "${cmd%.cmd}.want" "$tmp/got"; then
        echo "the example \"$(cat "$cmd")\" shows other than the page:"
        diff -u --label "the page" --label "what it shows" "${cmd%.cmd}.want" "$tmp/got" || true
        fail=1
    fi
    rm -rf "$tmp/run"
done
exit $fail
