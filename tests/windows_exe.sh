#!/usr/bin/env bash
# Checks that the Windows program is a 32-bit x86 console executable that needs no DLL beyond
# those every Windows has.
# usage: windows_exe.sh OBJDUMP PROGRAM
set -euo pipefail

headers=$("$1" -p "$2")
fail=0
grep -q 'file format pei-i386' <<<"$headers" || { echo "not an i386 PE file"; fail=1; }
grep -Eq '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$headers" || { echo "not PE32"; fail=1; }
grep -Eq '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)' <<<"$headers" ||
    { echo "not a console program"; fail=1; }

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$dlls" ] || { echo "no imports found"; fail=1; }
while read -r dll; do
    case ${dll,,} in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) echo "imports $dll"; fail=1 ;;
    esac
done <<<"$dlls"

[ $fail = 0 ] || { echo "$headers" | head -60; exit 1; }
