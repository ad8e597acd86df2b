#!/bin/sh
# Checks that the manual page renders without a single warning, and names this version.
# usage: man_page.sh PAGE VERSION
out=$(groff -man -ww -Tutf8 -z "$1" 2>&1) && [ -z "$out" ] || { echo "$out"; exit 1; }
grep -q "^\.TH SUM4 1 .* \"sum4 $2\"" "$1" || { echo "no version $2 in $1"; exit 1; }
