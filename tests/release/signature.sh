#!/usr/bin/env bash
# verify-release checks a release's signature first, against the keys in signing-keys.asc as the
# newest commit of the trusted branch holds it: a release signed by one of them is named with
# its key; one signed by another key (held by the working tree, a fork or the download, or
# retired), one whose SHA256SUMS changed after it was signed, one with no signature where the
# project has a key, and a SHA256SUMS that does not name exactly the release's files are each
# refused in one line that says why, before anything is built; where the project has no key,
# the release is said to be unsigned. The keys are made here; no key server is asked.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
release=$scratch/release
plain_release "$tree" "$release" || finish

# Three throwaway keys: the project's, its next one, and a key that is not the project's.
export GNUPGHOME=$scratch/keys
mkdir -m 700 "$GNUPGHOME"
gpg=(gpg --batch --quiet --no-tty)
# key WHO: WHO's new key, its public key in $scratch/WHO.asc; prints its fingerprint.
key() {
    "${gpg[@]}" --passphrase '' --quick-generate-key "$1 <$1@example.org>" ed25519 sign never
    "${gpg[@]}" --armor --export "$1@example.org" >"$scratch/$1.asc"
    "${gpg[@]}" --with-colons --list-keys "$1@example.org" | awk -F: '$1 == "fpr" { print $10; exit }'
}
fpr_project=$(key project) fpr_next=$(key next) fpr_other=$(key other)
# signed_by WHO NAME: a copy of the release as $scratch/NAME, its SHA256SUMS signed by WHO's key.
signed_by() {
    local dir
    dir=$(copy_of "$release" "$2")
    "${gpg[@]}" --local-user "$1@example.org" --armor --detach-sign -o "$dir/SHA256SUMS.asc" "$dir/SHA256SUMS"
    echo "$dir"
}
genuine=$(signed_by project genuine)
by_other=$(signed_by other by-other)
by_next=$(signed_by next by-next)

# The project's repository: the release's commit, then one that publishes the project's key;
# and a clone of it, whose origin's default branch is trusted.
origin=$scratch/origin
scratch_git "$scratch" clone -q "$tree" "$origin"
cp "$scratch/project.asc" "$origin/signing-keys.asc"
scratch_git "$origin" add signing-keys.asc
scratch_git "$origin" commit -q -m "The project's signing key"
clone=$scratch/clone
scratch_git "$scratch" clone -q "$origin" "$clone"
checksums() { timeout 300 "$clone/verify-release" --checksums "$@"; }

if checksums "$genuine" >"$scratch/said" 2>&1 &&
    says "verify-release: SHA256SUMS is signed by the key $fpr_project, which signing-keys.asc of refs/remotes/origin/" "$scratch/said" &&
    tail -n 1 "$scratch/said" | grep -qF "matches its checksums, and is signed by the project's key $fpr_project"; then
    pass "a release signed by the project's key: its fingerprint named"
else
    fail "a release signed by the project's key is not verified, naming the key:"
    sed 's/^/    /' "$scratch/said"
fi

# Forgeries, each refused in one line that says why. A mirror can change any file and make
# every checksum match again, SHA256SUMS too, but cannot sign.
forged=$(copy_of "$genuine" changed)
printf 'echo forged\n' >"$forged/sum4"
rechecksum "$forged" sum4
refused "SHA256SUMS changed after it was signed" \
    "the release is refused: SHA256SUMS is not what was signed: it was changed after SHA256SUMS.asc was made" checksums "$forged"
refused "a signature by a key that signing-keys.asc does not hold" \
    "the release is refused: SHA256SUMS.asc is a signature by the key $fpr_other, which signing-keys.asc of refs/remotes/origin/" \
    checksums "$by_other"
unsigned=$(copy_of "$release" unsigned)
refused "no signature, where the project has a key" \
    "the release has no SHA256SUMS.asc, and the project signs its releases" checksums "$unsigned"
refused "no signature, in the full check" "the release has no SHA256SUMS.asc" timeout 300 "$clone/verify-release" "$unsigned"
grep -q '^verify-release: building' "$scratch/said" && fail "no signature, in the full check: it went on to build"
forged=$(copy_of "$genuine" garbage)
head -c 300 /dev/urandom >"$forged/SHA256SUMS.asc"
refused "a signature that is not armoured" "the SHA256SUMS.asc is refused: it is not one ASCII-armoured signature" \
    checksums "$forged"

# The keys are those of the trusted branch's newest commit, not the working tree's, a fork's or
# the download's: each holding the other key leaves a release that it signed refused.
cp "$scratch/other.asc" "$clone/signing-keys.asc"
refused "the other key in the working tree's signing-keys.asc" "which signing-keys.asc of refs/remotes/origin/" \
    checksums "$by_other"
scratch_git "$clone" checkout -q signing-keys.asc
fork=$scratch/fork
scratch_git "$scratch" clone -q "$origin" "$fork"
cp "$scratch/other.asc" "$fork/signing-keys.asc"
scratch_git "$fork" commit -q -am "A fork's key"
scratch_git "$clone" fetch -q "$fork" "+HEAD:refs/remotes/fork/main"
refused "the other key on a fork's branch" "which signing-keys.asc of refs/remotes/origin/" checksums "$by_other"
scratch_git "$clone" update-ref -d refs/remotes/fork/main
cp "$scratch/other.asc" "$by_other/signing-keys.asc"
refused "the other key in the download" "which signing-keys.asc of refs/remotes/origin/" checksums "$by_other"
rm "$by_other/signing-keys.asc"

# A key rotation: the next key added after the first, a release that either signed verifies;
# then the first retired, a release that it signed is refused.
cat "$scratch/project.asc" "$scratch/next.asc" >"$origin/signing-keys.asc"
scratch_git "$origin" commit -q -am "The project's next key"
scratch_git "$clone" pull -q
for who in project next; do
    dir=$genuine fpr=$fpr_project
    [ $who = project ] || dir=$by_next fpr=$fpr_next
    checksums "$dir" >"$scratch/said" 2>&1 && says "SHA256SUMS is signed by the key $fpr" "$scratch/said" ||
        { fail "with two keys, a release signed by the $who key is not verified:"; sed 's/^/    /' "$scratch/said"; }
done
cp "$scratch/next.asc" "$origin/signing-keys.asc"
scratch_git "$origin" commit -q -am "The first key retired"
scratch_git "$clone" pull -q
refused "a signature by a retired key" "SHA256SUMS.asc is a signature by the key $fpr_project, which" checksums "$genuine"
checksums "$by_next" >"$scratch/said" 2>&1 || { fail "a release signed by the next key is refused:"; sed 's/^/    /' "$scratch/said"; }

# A SHA256SUMS that does not name exactly the release's files, each once, in sha256sum's lines.
sum=$(printf '%064d' 0)
lists=(
    "a file left out|/ sum4\.exe\$/d|: it does not name every file of the release: not sum4.exe"
    "a file named twice|/ sum4\.exe\$/p|: its line 11 names a file twice"
    "a file that is no file of the release|\$a $sum  signing-keys.asc|: its line 25 names a file that is no file of the release"
    "a path out of the folder|\$a $sum  ../../etc/shadow|: its line 25 names a file that is no file of the release"
    "a line in another form|1s/  / */|: its line 1 is not a line that sha256sum writes"
    "a carriage return|1s/\$/\r/|: its line 1 is not a line that sha256sum writes"
)
for row in "${lists[@]}"; do
    IFS='|' read -r what edit words <<<"$row"
    dir=$(copy_of "$genuine" listed)
    sed -i -e "$edit" "$dir/SHA256SUMS"
    refused "a SHA256SUMS with $what" "the SHA256SUMS is refused$words" checksums "$dir"
done
dir=$(copy_of "$genuine" no-sums)
rm "$dir/SHA256SUMS"
refused "no SHA256SUMS" "holds no SHA256SUMS" checksums "$dir"

# A project that publishes no key: a release is checked as before, and said to be unsigned,
# its signature, if any, left unchecked.
plain_clone=$scratch/plain-clone
scratch_git "$scratch" clone -q "$tree" "$plain_clone"
for dir in "$release" "$by_other"; do
    if timeout 300 "$plain_clone/verify-release" --checksums "$dir" >"$scratch/said" 2>&1 &&
        tail -n 1 "$scratch/said" | grep -qF "is unsigned, as the project publishes no key"; then
        pass "no key published: ${dir##*/} is said to be unsigned"
    else
        fail "no key published: ${dir##*/} is not said to be unsigned:"
        sed 's/^/    /' "$scratch/said"
    fi
done
gpgconf --kill all
finish
