#!/usr/bin/env bash
# Checks that the Windows program is a hardened 32-bit x86 console executable that needs no DLL
# beyond those every Windows has, and that it says what it is: its version resource, with the
# copyright line of LICENSE, and its manifest, each whole.
# usage: windows_exe.sh OBJDUMP WINDRES PROGRAM VERSION TOP   (TOP: the sources, whose LICENSE
# gives the copyright line, and whose CMakeLists.txt the description)
set -euo pipefail

objdump=$1 windres=$2 prog=$3 version=$4 top=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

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

# The resources, read back as a resource script: the version resource and the manifest, and
# nothing else, each whole against what it must be.
resources=$("$windres" -i "$prog" -O rc)
types=$(sed -n 's/^\/\* Type: //p' <<<"$resources" | paste -sd' ')
[ "$types" = "version 24" ] || { echo "the resources' types are \"$types\", want \"version 24\""; fail=1; }
IFS=. read -r major minor patch <<<"$version"
# LICENSE's copyright line, whose holder is the company too.
copyright=$(grep -m1 '^Copyright (c) ' "$top/LICENSE")
holder=$(sed -E 's/^Copyright \(c\) [0-9]+ //' <<<"$copyright")
description=$(sed -En 's/^project\(sum4 .* DESCRIPTION "([^"]*)".*/\1/p' "$top/CMakeLists.txt")
cat >"$tmp/version" <<EOF
1 VERSIONINFO
 FILEVERSION $major, $minor, $patch, 0
 PRODUCTVERSION $major, $minor, $patch, 0
 FILEFLAGSMASK 0x3f
 FILEOS 0x40004
 FILETYPE 0x1
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "CompanyName", "$holder"
      VALUE "FileDescription", "$description"
      VALUE "FileVersion", "$version"
      VALUE "InternalName", "sum4"
      VALUE "LegalCopyright", "$copyright"
      VALUE "OriginalFilename", "sum4.exe"
      VALUE "ProductName", "sum4"
      VALUE "ProductVersion", "$version"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
EOF
# What Windows must read: run with the rights of whoever starts it, made for Windows 10 and 11,
# 8.1, 8, 7 and Vista, newest first; bare, as every byte of it is carried.
cat >"$tmp/manifest" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
<security>
<requestedPrivileges>
<requestedExecutionLevel level="asInvoker"/>
</requestedPrivileges>
</security>
</trustInfo>
<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
<application>
<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>
<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>
<supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>
</application>
</compatibility>
</assembly>
EOF
sed -n '/^1 VERSIONINFO$/,/^END$/p' <<<"$resources" >"$tmp/got_version"
# The manifest (resource type 24, id 1): its bytes, as the script's strings give them.
sed -n '/^1 24 \/\* RT_MANIFEST \*\/$/,/^END$/p' <<<"$resources" | perl -ne '
    chomp;
    next unless s/^\s*"(.*)"$/$1/;
    s/""/"/g;
    s/\\([0-7]{1,3}|.)/$1 =~ m{^[0-7]} ? chr(oct $1) : ({n => "\n", r => "\r", t => "\t"}->{$1} \/\/ $1)/ge;
    print' >"$tmp/got_manifest"
for part in version manifest; do
    diff -u --label "the $part it must be" --label "the $part that $prog carries" "$tmp/$part" "$tmp/got_$part" ||
        { echo "the $part differs, as above"; fail=1; }
done

[ $fail = 0 ] || { sed -n 1,60p <<<"$headers"; echo "$resources"; exit 1; }
