#!/usr/bin/env bash
# Start-up cost of the program against a plain C peer and a static write-only floor:
# instructions executed (callgrind), wall time per run (hyperfine) and file size. The program
# as the .deb has it (Debian's flags: hardened, bound now; stripped as debhelper strips it) is
# measured against the peer built with the same flags.
# usage: bench/startup.sh [--quick]   (--quick: few timed runs, to check that the bench still works)
# It needs valgrind, hyperfine, gcc and dpkg-dev: `bash .ci/run bench` installs them.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=2000 warmup=200
[ "${1:-}" = --quick ] && runs=20 warmup=2

progress() { printf '>> %s\n' "$*" >&2; }

# Each preset's program alone, in a folder of the benchmark's: the package preset's with Debian's
# flags, which needs dpkg-dev; no tests, so none of their tools.
out=bench/out
mkdir -p "$out"
for preset in release static package; do
    progress "building the $preset preset"
    {
        cmake --preset "$preset" -B "$out/$preset" -DBUILD_TESTING=OFF &&
            cmake --build "$out/$preset"
    } >"$out/$preset.log" 2>&1 || { cat "$out/$preset.log" >&2; exit 1; }
done
# As dh_strip strips a program.
strip --remove-section=.comment --remove-section=.note -o "$out/sum4-deb" "$out/package/sum4"

progress "building the peers and the floor"
gcc -O2 -o "$out/peer" bench/peer.c
gcc -O2 -static -o "$out/floor" bench/floor.c
# The peer of the packaged program: built with the package build's own flags, and stripped too.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$out/package/CMakeCache.txt"; }
# shellcheck disable=SC2046 # the flags are words
gcc $(cache CMAKE_CXX_FLAGS) $(cache CMAKE_EXE_LINKER_FLAGS) \
    -s -o "$out/peer-deb" bench/peer.c

# Each program, and the peer its first ratio is to.
names=(peer floor default static peer-deb deb)
progs=("$out/peer" "$out/floor" "$out/release/sum4" "$out/static/sum4" "$out/peer-deb" "$out/sum4-deb")
declare -A peer_of=([peer-deb]=4 [deb]=4)

declare -A instr size
for i in "${!names[@]}"; do
    name=${names[i]} prog=${progs[i]}
    "$prog" >"$out/$name.out"
    printf 'res is 4800' | cmp -s - "$out/$name.out" || { echo "$prog does not print the result" >&2; exit 1; }
    progress "counting instructions: $name"
    valgrind --tool=callgrind --callgrind-out-file="$out/$name.callgrind" "$prog" >/dev/null 2>"$out/$name.valgrind"
    instr[$name]=$(awk '/^totals:/ { print $2 }' "$out/$name.callgrind")
    size[$name]=$(stat -c %s "$prog")
done

progress "timing $runs runs of each after $warmup warm-up runs"
hyperfine -N --style basic --warmup "$warmup" --runs "$runs" --export-json "$out/time.json" \
    "${progs[@]}" >"$out/hyperfine.log" 2>&1 || { cat "$out/hyperfine.log" >&2; exit 1; }
# Mean wall time per command, in microseconds, in the order given.
mapfile -t micros < <(grep -o '"mean": *[0-9.e+-]*' "$out/time.json" | awk '{ printf "%.0f\n", $2 * 1e6 }')

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# One Markdown row: the program's name, then each figure followed by its two ratios.
widths=(8 12 6 6 9 6 6 8 6 6)
row() {
    local cells=("$@") line='|' k
    for k in "${!cells[@]}"; do
        if [ "$k" = 0 ]; then line+=$(printf ' %-*s |' "${widths[k]}" "${cells[k]}")
        else line+=$(printf ' %*s |' "${widths[k]}" "${cells[k]}"); fi
    done
    echo "$line"
}
row program instructions /peer /floor "time (us)" /peer /floor "size (B)" /peer /floor
line='|'
for k in "${!widths[@]}"; do
    dashes=$(printf '%*s' $((widths[k] + 1)) '' | tr ' ' -)
    if [ "$k" = 0 ]; then line+="$dashes-|"; else line+="$dashes:|"; fi
done
echo "$line"
for i in "${!names[@]}"; do
    n=${names[i]} t=${micros[i]} p=${peer_of[${names[i]}]:-0}
    row "$n" \
        "${instr[$n]}" "$(ratio "${instr[$n]}" "${instr[${names[p]}]}")" "$(ratio "${instr[$n]}" "${instr[floor]}")" \
        "$t" "$(ratio "$t" "${micros[p]}")" "$(ratio "$t" "${micros[1]}")" \
        "${size[$n]}" "$(ratio "${size[$n]}" "${size[${names[p]}]}")" "$(ratio "${size[$n]}" "${size[floor]}")"
done
