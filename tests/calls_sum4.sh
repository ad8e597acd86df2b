#!/usr/bin/env bash
# Checks in the disassembly that main really calls sum4 with 1, 22, 333 and 4444, passed as
# the target's calling convention wants: in registers on x86-64 and AArch64, on the stack on
# 32-bit x86, and set after any earlier call, which would be free to overwrite them.
# usage: calls_sum4.sh OBJDUMP PROGRAM   (GNU objdump or llvm-objdump; exits 77, skipped, on an
# architecture it has no check for)
set -euo pipefail

objdump=$1
prog=$2

# How each argument is set, as the window below writes it, and what starts a comment.
case $("$objdump" -f "$prog") in
*x86-64*)
    args=('movl? \$1,%edi' 'movl? \$22,%esi' 'movl? \$333,%edx' 'movl? \$4444,%ecx') comment='#' ;;
*i386*)
    args=('movl? \$1,\(%esp\)' 'movl? \$22,4\(%esp\)' 'movl? \$333,8\(%esp\)' 'movl? \$4444,12\(%esp\)')
    comment='#' ;;
*aarch64*) args=('mov w0,#1' 'mov w1,#22' 'mov w2,#333' 'mov w3,#4444') comment='//' ;;
*)
    echo "no check for this architecture: $("$objdump" -f "$prog" | sed -n 's/^architecture: //p')"
    exit 77 ;;
esac

# The instructions of main that lead up to its call of sum4, since the call before that, in one
# form whatever the disassembler: "mnemonic operands", with no address, comment or space in the
# operands, and numbers in decimal.
window=$("$objdump" -d --no-show-raw-insn "$prog" | awk -v comment="$comment" '
    function decimal(hex,   n, i) {
        n = 0
        for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
        return n
    }
    /^[0-9a-f]+ <_?main>:$/ && !found { on = 1; next }
    /^$/ { on = 0 }
    !on { next }
    {
        sub(/^ *[0-9a-f]+:[ \t]*/, "")
        if (i = index($0, comment)) $0 = substr($0, 1, i - 1)
        mnemonic = $1; $1 = ""; operands = $0; gsub(/[ \t]/, "", operands)
        while (match(operands, /0x[0-9a-f]+/))
            operands = substr(operands, 1, RSTART - 1) decimal(substr(operands, RSTART + 2, RLENGTH - 2)) \
                substr(operands, RSTART + RLENGTH)
        if (mnemonic ~ /^(call[lq]?|bl)$/) {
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
for arg in "${args[@]}"; do
    grep -Eqx "$arg" <<<"$window" || { echo "main does not set ${arg//\\/} for sum4"; fail=1; }
done

[ $fail = 0 ] || { "$objdump" -d --no-show-raw-insn "$prog" | awk '/<_?main>:$/ { on = 1 } /^$/ { on = 0 } on'; exit 1; }
