#!/usr/bin/env bash
# A release's files are what a user should get, as shipped.sh checks them, and shipped.sh
# itself fails, saying why, on a release that is wrong: a file that does not match its
# checksum, a program that writes to standard error as well as the result, and an archive
# whose entries are not in name order.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
release=$scratch/release
plain_release "$tree" "$release" || finish
if shipped "$tree" "$release" >"$scratch/said" 2>&1; then
    pass "the release's files are what a user should get: $(tail -n 1 "$scratch/said")"
else
    fail "the release's files are not what a user should get:"
    sed 's/^/    /' "$scratch/said"
fi

dir=$(copy_of "$release" changed)
echo >>"$dir/sum4.exe"
refused "a sum4.exe that does not match its checksum" "DIFFERS: sum4.exe does not match sum4.exe.sha256" \
    shipped "$tree" "$dir"
dir=$(copy_of "$release" noisy)
mkdir "$scratch/noisy-tgz"
tar -xzf "$dir"/sum4-*-Linux.tar.gz -C "$scratch/noisy-tgz"
printf '#!/bin/sh\nprintf "res is 4800"\necho "a warning" >&2\n' >"$scratch/noisy-tgz"/sum4-*/bin/sum4
tar -czf "$(echo "$dir"/sum4-*-Linux.tar.gz)" -C "$scratch/noisy-tgz" .
refused "a program that writes to standard error too" "FAIL: the tarball's sum4 does not print the result" \
    shipped "$tree" "$dir"
# The same tarball, its entries in reverse name order.
dir=$(copy_of "$release" unsorted)
mkdir "$scratch/unsorted-tgz"
tgz=$(echo "$dir"/sum4-*-Linux.tar.gz)
tar -xzf "$tgz" -C "$scratch/unsorted-tgz"
(cd "$scratch/unsorted-tgz" && find . -mindepth 1 | LC_ALL=C sort -r |
    tar -czf "$tgz" --no-recursion --owner=0 --group=0 --numeric-owner -T -)
refused "a tarball whose entries are not in name order" "FAIL: the tarball's entries are not in name order" \
    shipped "$tree" "$dir"
finish
