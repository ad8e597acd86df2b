#!/usr/bin/env bash
# Checks that the Windows program is a 32-bit x86 console executable that needs no DLL beyond
# those every Windows has, and that it says what it is: its version resource and manifest.
# usage: windows_exe.sh OBJDUMP WINDRES PROGRAM VERSION
set -euo pipefail

objdump=$1 windres=$2 prog=$3 version=$4

headers=$("$objdump" -p "$prog")
fail=0
grep -q 'file format pei-i386' <<<"$headers" || { echo "not an i386 PE file"; fail=1; }
grep -Eq '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$headers" || { echo "not PE32"; fail=1; }
grep -Eq '^Subsystem[[:space:]]+00000003[[:space:]]+\(Windows CUI\)' <<<"$headers" ||
    { echo "not a console program"; fail=1; }
grep -Eq '^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970$' <<<"$headers" ||
    { echo "has a time stamp"; fail=1; }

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
want=(
    "^ FILEVERSION $major, $minor, $patch, 0$"
    "^ PRODUCTVERSION $major, $minor, $patch, 0$"
    "^ +VALUE \"FileVersion\", \"$version\"$"
    "^ +VALUE \"ProductVersion\", \"$version\"$"
    '^ +VALUE "ProductName", "sum4"$'
    '^ +VALUE "FileDescription", "[^"]+"$'
    '^ +VALUE "OriginalFilename", "sum4\.exe"$'
    '^ +VALUE "LegalCopyright", "Copyright \(c\) 2026 the sum4 developers"$'
    # the manifest: resource type 24, id 1
    '^1 24 /\* RT_MANIFEST \*/$'
    'requestedExecutionLevel level=""asInvoker""'
    'supportedOS Id=""\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}""'
)
for pattern in "${want[@]}"; do
    grep -Eq "$pattern" <<<"$resources" || { echo "no resource line like: $pattern"; fail=1; }
done

[ $fail = 0 ] || { echo "$headers" | head -60; echo "$resources"; exit 1; }
