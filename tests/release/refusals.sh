#!/usr/bin/env bash
# Each refusal of make-release trips, with its words, and writes nothing: no release folder,
# nothing beside it, and the checkout as it was. Of two runs into one folder at once, one makes
# the release and the other is refused.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
base=$(scratch_git "$tree" rev-parse HEAD)
out=$scratch/out
# writes_nothing WHAT WORDS COMMAND...: refused, and nothing written: no $out, nothing beside it,
# and the tree as it was.
writes_nothing() {
    local before
    before=$(snapshot "$tree")
    refused "$@"
    [ ! -e "$out" ] && [ -z "$(find "$scratch" -maxdepth 1 -name '.out.*')" ] ||
        fail "$1: refused, but wrote $out"
    unchanged "$1" "$before" "$tree"
}
# committed CHANGE: the tree back at its commit, with CHANGE (a shell command run there) committed.
committed() {
    scratch_git "$tree" reset -q --hard "$base"
    scratch_git "$tree" clean -fdxq
    (cd "$tree" && eval "$1")
    scratch_git "$tree" commit -q --allow-empty -am "$1"
}
cd "$tree"

writes_nothing "no folder named" "usage: ./make-release [--sign KEY] DIR" ./make-release
writes_nothing "an option for a folder" "DIR may not begin with '-'" ./make-release --out
touch "$scratch/a-file"
writes_nothing "a file for a folder" "is not a folder" ./make-release "$scratch/a-file"
mkdir "$scratch/full" "$scratch/hidden"
touch "$scratch/full/old-release-file" "$scratch/hidden/.old"
writes_nothing "a folder that is not empty" "is not empty" ./make-release "$scratch/full"
writes_nothing "a folder that holds a hidden file alone" "is not empty" ./make-release "$scratch/hidden"
[ "$(ls -A "$scratch/full")" = old-release-file ] || fail "the folder that was not empty changed"
writes_nothing "a folder inside the checkout" "is inside the checkout" ./make-release "$tree/release-out"
writes_nothing "a folder whose parent is not there" "does not exist: make it first" ./make-release "$scratch/nowhere/out"
writes_nothing "a TMPDIR that is not a folder" "is no folder" env TMPDIR="$scratch/nowhere" ./make-release "$out"
mkdir "$scratch/a;b"
writes_nothing "a TMPDIR that CMake cannot build in" "holds a ';'" env TMPDIR="$scratch/a;b" ./make-release "$out"

# Folders that the maker may not list or write: as a user with no account where this runs as
# root (who may list and write any), and as the user it runs as otherwise.
user=$scratch/user
mkdir -p "$user/unlistable" "$user/readonly" "$user/tmp" "$user/parent/empty"
touch "$user/unlistable/sum4.sha256"
chmod 300 "$user/unlistable"
chmod 555 "$user/readonly" "$user/parent/empty"
as_user=()
if [ "$(id -u)" = 0 ]; then
    uid=$(free_uid)
    chmod 755 "$scratch"
    chown -R "$uid:$uid" "$user"
    as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups env HOME="$user")
fi
as_user+=(env TMPDIR="$user/tmp")
writes_nothing "a folder that cannot be listed" "cannot list" "${as_user[@]}" ./make-release "$user/unlistable"
writes_nothing "a folder that cannot be written" "cannot write in $user/readonly" "${as_user[@]}" ./make-release "$user/readonly/out"
writes_nothing "an empty folder that cannot be written" "cannot write in $user/parent/empty" "${as_user[@]}" ./make-release "$user/parent/empty"
writes_nothing "a TMPDIR that cannot be written" "(TMPDIR)" "${as_user[@]}" env TMPDIR="$user/readonly" ./make-release "$user/out"
chmod -R u+rwx "$user"

# What the commit and the checkout must be.
mkdir "$scratch/tarball"
scratch_git "$tree" archive HEAD | tar -x -C "$scratch/tarball"
refused "sources that are no checkout" "is not a git checkout" sh -c 'cd "$1" && ./make-release "$2"' _ "$scratch/tarball" "$out"
scratch_git "$scratch/tarball" init -q
refused "a checkout with no commit" "has no commit yet" sh -c 'cd "$1" && ./make-release "$2"' _ "$scratch/tarball" "$out"
echo 'tests/** export-ignore' >"$tree/.git/info/attributes"
writes_nothing "the checkout's own attributes" "would change the commit's files" ./make-release "$out"
rm "$tree/.git/info/attributes"

# An entry that is no release (the changelogs' cases are release_date's), a version that the
# Windows resource cannot hold or that is not MAJOR.MINOR.PATCH, a Debian version that is no
# revision of the program's, a time out of range, a build dependency that is missing, a build
# that fails and a configure killed by a signal.
committed "sed -i '1s/) [a-z-]*;/) UNRELEASED;/' debian/changelog"
writes_nothing "an UNRELEASED entry" "is UNRELEASED" ./make-release "$out"
committed "sed -i '1s/ 1.0.0 / 1.0.4294967297 /' CHANGELOG"
writes_nothing "a version part above 65535" "must be from 0 to 65535" ./make-release "$out"
committed "sed -i '1s/ 1.0.0 / 1.0 /' CHANGELOG"
writes_nothing "a version of two parts" "does not begin with its version MAJOR.MINOR.PATCH" ./make-release "$out"
committed "sed -i '1s/(1.0.0-1)/(1.0.1-1)/' debian/changelog"
writes_nothing "a Debian version of another" "which is not a Debian revision of sum4's own version 1.0.0" ./make-release "$out"
committed "sed -i '1s/(1.0.0-1)/(1.0.0)/' debian/changelog"
writes_nothing "a native Debian version" "is for the version 1.0.0, which is not a Debian revision" ./make-release "$out"
committed true
writes_nothing "a release time that not every package can hold" "is not one that every package can hold" \
    env SOURCE_DATE_EPOCH=315576059 ./make-release "$out"
committed "sed -i 's/^Build-Depends: /&sum4-no-such-package, /' debian/control"
writes_nothing "a build dependency that is not installed" \
    "build dependencies: sum4-no-such-package" ./make-release "$out"
committed "echo 'int broken(' >>src/sum4.cpp"
writes_nothing "a build that fails" "the preset package-linux (build) failed" ./make-release "$out"
committed "printf 'override_dh_auto_build:\\n\\tfalse\\n' >>debian/rules"
writes_nothing "a Debian build that fails" "the Debian build (dpkg-buildpackage) failed" ./make-release "$out"
committed "echo 'execute_process(COMMAND sh -c \"kill -KILL 0\")' >>CMakeLists.txt"
writes_nothing "a configure killed by a signal" "the preset package-linux (configure) was killed by signal 9" ./make-release "$out"
committed true

# A system buildflags.conf that changes the flags, over a copy of /etc/dpkg in a mount namespace
# of the check's own (a user namespace's, where this is not root).
cp -a /etc/dpkg "$scratch/dpkg"
echo 'STRIP CXXFLAGS -fstack-protector-strong' >>"$scratch/dpkg/buildflags.conf"
if "${own_mounts[@]}" true 2>/dev/null; then
    # shellcheck disable=SC2016 # for the shell in the namespace
    writes_nothing "a system buildflags.conf" "takes these flags from settings, not Debian's defaults: CXXFLAGS (system)" \
        "${own_mounts[@]}" sh -c 'mount --bind "$0" /etc/dpkg && exec "$@"' "$scratch/dpkg" ./make-release "$out"
else
    echo "left out: a system buildflags.conf, for want of a mount namespace to put it in"
fi

# Two runs into one folder at once: one whole release, and one refusal that says why and
# leaves no folder of its own.
one=0 two=0
./make-release "$out" >"$scratch/first.log" 2>&1 &
first=$!
./make-release "$out" >"$scratch/second.log" 2>&1 || two=$?
wait $first || one=$?
if [ $((one + two)) = 0 ] || { [ $one != 0 ] && [ $two != 0 ]; }; then
    fail "two runs into one folder gave status $one and $two, not one release and one refusal:"
    cat "$scratch/first.log" "$scratch/second.log"
elif ! grep -q 'was made or filled by another while this release was built' "$scratch/first.log" "$scratch/second.log"; then
    fail "the refused run of two did not say why:"
    cat "$scratch/first.log" "$scratch/second.log"
elif [ -n "$(find "$scratch" -maxdepth 1 -name '.out.*')" ]; then
    fail "the refused run of two left its folder beside $out"
else
    pass "two runs into one folder: one release, and one refusal"
fi
finish
