#!/usr/bin/env bash
# Checks in the disassembly that main really calls sum4 with 1, 22, 333 and 4444, passed as
# the target's calling convention wants: in registers on x86-64, on the stack on 32-bit x86,
# and set after any earlier call, which would be free to overwrite them.
# usage: calls_sum4.sh OBJDUMP PROGRAM   (GNU objdump or llvm-objdump)
set -euo pipefail

objdump=$1
prog=$2

# The instructions of main that lead up to its call of sum4, since the call before that, in one
# form whatever the disassembler: "mnemonic operands", with no address, comment or space in the
# operands, and numbers in decimal.
window=$("$objdump" -d --no-show-raw-insn "$prog" | awk '
    function decimal(hex,   n, i) {
        n = 0
        for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
        return n
    }
    /^[0-9a-f]+ <_?main>:$/ && !found { on = 1; next }
    /^$/ { on = 0 }
    !on { next }
    {
        sub(/^ *[0-9a-f]+:[ \t]*/, ""); sub(/[ \t]*#.*/, "")
        mnemonic = $1; $1 = ""; operands = $0; gsub(/[ \t]/, "", operands)
        while (match(operands, /0x[0-9a-f]+/))
            operands = substr(operands, 1, RSTART - 1) decimal(substr(operands, RSTART + 2, RLENGTH - 2)) \
                substr(operands, RSTART + RLENGTH)
        if (mnemonic ~ /^call[lq]?$/) {
            sub(/^(0x)?[0-9a-f]+</, "<", operands)
            if (operands ~ /^<_?_?Z4sum4iiii>$/) {
                printf "%scall <sum4>\n", lines; found = 1; on = 0
            }
            lines = ""; next
        }
        lines = lines mnemonic " " operands "\n"
    }
    END { if (!found) print "no call" }')

fail=0
[ "${window##*$'\n'}" = "call <sum4>" ] || { echo "main does not call sum4"; fail=1; }

case $("$objdump" -f "$prog") in
*x86-64*) args=('\$1,%edi' '\$22,%esi' '\$333,%edx' '\$4444,%ecx') ;;
*i386*) args=('\$1,\(%esp\)' '\$22,4\(%esp\)' '\$333,8\(%esp\)' '\$4444,12\(%esp\)') ;;
*) echo "unknown architecture"; exit 1 ;;
esac
for arg in "${args[@]}"; do
    grep -Eqx "movl? $arg" <<<"$window" || { echo "main does not pass ${arg//\\/} to sum4"; fail=1; }
done

[ $fail = 0 ] || { "$objdump" -d --no-show-raw-insn "$prog" | awk '/<_?main>:$/ { on = 1 } /^$/ { on = 0 } on'; exit 1; }
