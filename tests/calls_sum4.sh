#!/usr/bin/env bash
# Checks in the disassembly that main really calls sum4 with 1, 22, 333 and 4444, passed as
# the target's calling convention wants: in registers on x86-64, on the stack on 32-bit x86.
# usage: calls_sum4.sh OBJDUMP PROGRAM
set -euo pipefail

objdump=$1
prog=$2

# The body of main, whatever the platform prefixes its symbols with.
body=$("$objdump" -d --no-show-raw-insn "$prog" | awk '/^[0-9a-f]+ <_?main>:$/ { on = 1; next } /^$/ { on = 0 } on')
[ -n "$body" ] || { echo "no main in $prog"; exit 1; }

fail=0
grep -Eq 'call +[0-9a-f]+ <_{0,2}Z4sum4iiii>' <<<"$body" || { echo "main does not call sum4"; fail=1; }

case $("$objdump" -f "$prog") in
*x86-64*) args=('\$0x1,%edi' '\$0x16,%esi' '\$0x14d,%edx' '\$0x115c,%ecx') ;;
*i386*) args=('\$0x1,\(%esp\)' '\$0x16,0x4\(%esp\)' '\$0x14d,0x8\(%esp\)' '\$0x115c,0xc\(%esp\)') ;;
*) echo "unknown architecture"; exit 1 ;;
esac
for arg in "${args[@]}"; do
    grep -Eq "movl? +$arg" <<<"$body" || { echo "main does not pass ${arg//\\/}"; fail=1; }
done

[ $fail = 0 ] || { echo "$body"; exit 1; }
