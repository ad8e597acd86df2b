#!/usr/bin/env bash
# Checks that the Windows program is a hardened 32-bit x86 console executable that needs no DLL
# beyond those every Windows has, and that it says what it is: its version resource, with the
# copyright line of LICENSE, and its manifest.
# usage: windows_exe.sh OBJDUMP WINDRES PROGRAM VERSION LICENSE
set -euo pipefail

objdump=$1 windres=$2 prog=$3 version=$4 license=$5

headers=$("$objdump" -p "$prog")
fail=0
grep -q 'file format pei-i386' <<<"$headers" || { echo "not an i386 PE file"; fail=1; }
grep -Eq '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$headers" || { echo "not PE32"; fail=1; }
grep -Eq '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)' <<<"$headers" ||
    { echo "not a console program"; fail=1; }
grep -Eq '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    { echo "has a time stamp"; fail=1; }

# Hardened as Windows hardens programs: ASLR (with the relocations it needs), DEP, and no
# Terminal Server shims. SafeSEH and Control Flow Guard are not to be had here: GNU ld writes no
# SafeSEH handler table for i386, and mingw-w64's GCC emits no guard checks.
flags=$(sed -En 's/^DllCharacteristics[[:space:]]+([0-9a-f]+)$/\1/p' <<<"$headers" | sed -n 1p)
for bit in 0040:DYNAMIC_BASE 0100:NX_COMPAT 8000:TERMINAL_SERVICE_AWARE; do
    (( 16#${flags:-0} & 16#${bit%%:*} )) || { echo "DllCharacteristics ${flags:-?}: no ${bit#*:}"; fail=1; }
done
chars=$(sed -En 's/^Characteristics[[:space:]]+0x([0-9a-f]+)$/\1/p' <<<"$headers")
(( (16#${chars:-1} & 1) == 0 )) || { echo "relocations stripped: ASLR cannot move it"; fail=1; }

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$dlls" ] || { echo "no imports found"; fail=1; }
while read -r dll; do
    case ${dll,,} in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) echo "imports $dll"; fail=1 ;;
    esac
done <<<"$dlls"

# The resources, read back as a resource script.
resources=$("$windres" -i "$prog" -O rc)
IFS=. read -r major minor patch <<<"$version"
# LICENSE's copyright line, as an extended regular expression.
copyright=$(grep -m1 '^Copyright (c) ' "$license" | sed 's/[][().*^$+?{}|\\]/\\&/g')
want=(
    "^ FILEVERSION $major, $minor, $patch, 0$"
    "^ PRODUCTVERSION $major, $minor, $patch, 0$"
    "^ +VALUE \"FileVersion\", \"$version\"$"
    "^ +VALUE \"ProductVersion\", \"$version\"$"
    '^ +VALUE "ProductName", "sum4"$'
    '^ +VALUE "FileDescription", "[^"]+"$'
    '^ +VALUE "OriginalFilename", "sum4\.exe"$'
    '^ +VALUE "CompanyName", "[^"]+"$'
    '^ +VALUE "InternalName", "sum4"$'
    "^ +VALUE \"LegalCopyright\", \"$copyright\"$"
    # the manifest: resource type 24, id 1
    '^1 24 /\* RT_MANIFEST \*/$'
    'requestedExecutionLevel level=""asInvoker""'
    'supportedOS Id=""\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}""'
)
for pattern in "${want[@]}"; do
    grep -Eq "$pattern" <<<"$resources" || { echo "no resource line like: $pattern"; fail=1; }
done

[ $fail = 0 ] || { sed -n 1,60p <<<"$headers"; echo "$resources"; exit 1; }
