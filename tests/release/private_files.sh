#!/usr/bin/env bash
# A commit of data alone that names a file of the maker's machine (a Windows resource of its
# absolute path, a Debian doc of its path or of one that climbs out of the build) puts none of
# its bytes in any file of the release, nor in what make-release says: each build step sees of
# the machine its toolchain alone, so the file is not there and the build fails. Where no
# sandbox can be made (here: inside one that forbids user namespaces), make-release says so in
# one line and makes the same release, byte for byte.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
base=$(scratch_git "$tree" rev-parse HEAD)
# The maker's private file, in TMPDIR beside make-release's own folder, outside the clone.
mkdir "$scratch/tmp"
private=$scratch/tmp/private-file
secret="sum4-private-$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
echo "$secret" >"$private"

# bounded COMMAND...: COMMAND, which unpacks a file of the release: 120 s, no file over 100 MiB.
bounded() {
    timeout -k 5 120 prlimit --fsize=104857600 -- "$@" >/dev/null 2>&1 || fail "could not unpack: $*"
}
# leaked DIR: each file of the release in DIR, or in one of its archives unpacked, that holds
# the private file's bytes, one a line ("ARCHIVE: FILE" for one inside an archive).
leaked() {
    local dir=$1 file unpacked=$scratch/unpacked
    [ -d "$dir" ] || return 0
    (cd "$dir" && grep -rlaF -- "$secret" . || true) | sed 's|^\./||'
    for file in "$dir"/*; do
        rm -rf --one-file-system -- "$unpacked"
        mkdir "$unpacked"
        case $file in
        *.tar.gz | *.tar.xz) bounded tar -xf "$file" -C "$unpacked" ;;
        *.zip) bounded unzip -q "$file" -d "$unpacked" ;;
        *.deb) bounded dpkg-deb -R "$file" "$unpacked" ;;
        *) continue ;;
        esac
        (cd "$unpacked" && grep -rlaF -- "$secret" . || true) | sed "s|^\./|${file##*/}: |"
    done
    rm -rf --one-file-system -- "$unpacked"
}

sandboxed=true
bwrap --unshare-all --die-with-parent --ro-bind /usr /usr --symlink usr/bin /bin --symlink usr/lib /lib \
    --symlink usr/lib64 /lib64 --dev /dev --proc /proc true 2>/dev/null || sandboxed=false
# Each case: a name, and the change of data that the commit makes. (debhelper 13 itself looks
# for an absolute path of debian/docs under the package's folder; the case stays, for one that
# would not.)
cases=(
    "an RCDATA resource of the file's absolute path"
    "echo '2 RCDATA \"$private\"' >>src/sum4.rc.in"
    "debian/docs of a path that climbs out of the build to the file"
    "echo '../../../../../../../../../../../../../../../../..$private' >debian/docs"
    "debian/docs of the file's absolute path"
    "echo '$private' >debian/docs"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    what=${cases[i]} change=${cases[i + 1]}
    $sandboxed || { echo "left out: $what, for no sandbox can be made here"; continue; }
    scratch_git "$tree" reset -q --hard "$base"
    (cd "$tree" && eval "$change")
    scratch_git "$tree" add -A
    scratch_git "$tree" commit -q -m "$what"
    out=$scratch/out-$i
    status=0
    (cd "$tree" && TMPDIR=$scratch/tmp ./make-release "$out") >"$out.log" 2>&1 || status=$?
    found=$(leaked "$out")
    grep -qaF -- "$secret" "$out.log" && found+=$'\n'"what make-release said"
    left=$(find "$scratch/tmp" -mindepth 1 -maxdepth 1 ! -name private-file)
    [ -z "$left" ] || fail "$what: make-release left in TMPDIR: $left"
    if [ -n "${found//$'\n'/}" ]; then
        fail "$what: the private file's bytes are in the release (make-release exit status $status), in:"
        sed '/^$/d; s/^/    /' <<<"$found"
    elif [ $status = 0 ]; then
        pass "$what: the release is made, with nothing of the private file"
    else
        pass "$what: make-release fails ($(tail -n 1 "$out.log")), with nothing of the private file"
    fi
    rm -rf --one-file-system -- "$out" "$out.log"
done
scratch_git "$tree" reset -q --hard "$base"

# Inside a sandbox that forbids user namespaces, none of make-release's own can be made.
no_sandbox=(bwrap --unshare-user --disable-userns --bind / / --dev /dev --proc /proc)
if ! $sandboxed; then
    no_sandbox=(env)
elif ! "${no_sandbox[@]}" true 2>/dev/null; then
    echo "left out: a build where no sandbox can be made, for want of one that forbids user namespaces"
    finish
fi
plain_release "$tree" "$scratch/plain" || finish
# shellcheck disable=SC2016 # for the shell in the sandbox
if "${no_sandbox[@]}" sh -c 'cd "$1" && ./make-release "$2"' _ "$tree" "$scratch/unsandboxed" >"$scratch/said" 2>&1; then
    [ "$(grep -c '^make-release: no sandbox can be made here' "$scratch/said")" = 1 ] ||
        fail "where no sandbox can be made, no one line says so:"$'\n'"$(sed 's/^/    /' "$scratch/said")"
    same_release "$scratch/plain" "$scratch/unsandboxed"
else
    fail "where no sandbox can be made, make-release failed:"
    sed 's/^/    /' "$scratch/said"
fi
finish
