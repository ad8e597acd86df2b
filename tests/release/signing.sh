#!/usr/bin/env bash
# make-release --sign KEY: a key file that cannot sign (no key, a public key, a key that needs a
# passphrase, one in the checkout) is refused before anything is built; a release signed with
# a throwaway key holds SHA256SUMS, which sha256sum checks and which names every other file
# once, and SHA256SUMS.asc, a signature of it that sqv and gpgv accept and that holds nothing
# but a signature; the release is the unsigned one's bytes but for that; and nothing of the
# key is left in the maker's HOME, in TMPDIR or running. No key server is ever asked.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish

# The keys, each made here and thrown away with the check.
export GNUPGHOME=$scratch/maker-keys
mkdir -m 700 "$GNUPGHOME"
gpg=(gpg --batch --quiet --no-tty)
"${gpg[@]}" --passphrase '' --quick-generate-key 'Throwaway <throwaway@example.org>' ed25519 sign never
"${gpg[@]}" --passphrase 'a secret' --quick-generate-key 'Protected <protected@example.org>' ed25519 sign never
"${gpg[@]}" --armor --export-secret-keys throwaway@example.org >"$scratch/key.asc"
"${gpg[@]}" --armor --export throwaway@example.org >"$scratch/public.asc"
"${gpg[@]}" --pinentry-mode loopback --passphrase 'a secret' --armor --export-secret-keys \
    protected@example.org >"$scratch/protected.asc"
fingerprint=$("${gpg[@]}" --with-colons --list-keys throwaway@example.org | awk -F: '$1 == "fpr" { print $10; exit }')
gpgconf --kill all
unset GNUPGHOME
echo 'no key at all' >"$scratch/no-key.asc"

# A maker's machine of the check's own: HOME and TMPDIR, empty, to see that nothing is left.
maker=(env HOME="$scratch/home" TMPDIR="$scratch/tmp")
mkdir "$scratch/home" "$scratch/tmp"
# The refusals come before anything is built: they are tried on a commit whose build fails,
# which would say so first.
broken=$scratch/broken
scratch_commit "$broken"
echo 'int broken(' >>"$broken/src/sum4.cpp"
scratch_git "$broken" commit -q -am "a build that fails"
cp "$scratch/key.asc" "$broken/key.asc"
echo key.asc >>"$broken/.git/info/exclude"
# refused_key WHAT WORDS KEY: make-release --sign KEY is refused, saying WORDS, with no folder
# made and nothing left in TMPDIR.
refused_key() {
    refused "$1" "$2" "${maker[@]}" sh -c 'cd "$0" && exec ./make-release --sign "$1" "$2"' "$broken" "$3" "$scratch/out"
    [ ! -e "$scratch/out" ] && [ -z "$(ls -A "$scratch/tmp")" ] || fail "$1: refused, but left $scratch/out or files in TMPDIR"
}
refused_key "a file that holds no key" "no-key.asc holds no OpenPGP key" "$scratch/no-key.asc"
refused_key "a public key" "public.asc holds no secret key" "$scratch/public.asc"
refused_key "a key that needs a passphrase" "protected.asc cannot sign here, as it needs a passphrase" \
    "$scratch/protected.asc"
refused_key "no file" "is no file that can be read" "$scratch/nowhere.asc"
refused_key "a key in the checkout" "is inside the checkout" "$broken/key.asc"
refused "--sign with no key" "--sign needs the file of a key" sh -c 'cd "$0" && ./make-release --sign' "$broken"

# A signed release, as the maker makes it: where a mount namespace can be made, on a machine
# with a /run/user/UID (a desktop's session), where gpg puts its agent's sockets.
home_before=$(snapshot "$scratch/home")
sign=("${maker[@]}" ./make-release --sign "$scratch/key.asc" "$scratch/signed")
if "${own_mounts[@]}" true 2>/dev/null; then
    # shellcheck disable=SC2016 # for the shell in the namespace
    sign=("${own_mounts[@]}" sh -c 'mount -t tmpfs -o size=1m tmpfs /run && mkdir -p -m 700 "/run/user/$(id -u)" &&
        { "$@"; status=$?; ls -A "/run/user/$(id -u)" >"$0"; exit $status; }' "$scratch/run-user" "${sign[@]}")
else
    echo "left out: a /run/user of the maker's, for want of a mount namespace to make one in"
fi
if (cd "$tree" && "${sign[@]}") >"$scratch/signed.log" 2>&1; then
    signed=$scratch/signed
    grep -qxF "make-release: SHA256SUMS signed by the key $fingerprint" "$scratch/signed.log" ||
        fail "make-release did not name the key it signed with, $fingerprint: $(tail -n 3 "$scratch/signed.log")"
    # SHA256SUMS: every other file, once each, in the lines that sha256sum writes and checks.
    listed=$(sed 's/^[0-9a-f]\{64\}  //' "$signed/SHA256SUMS")
    others=$(find "$signed" -mindepth 1 -maxdepth 1 ! -name SHA256SUMS ! -name SHA256SUMS.asc -printf '%f\n' | LC_ALL=C sort)
    [ "$listed" = "$others" ] ||
        fail "SHA256SUMS does not name every other file once: $(diff <(echo "$others") <(echo "$listed") | paste -sd' ')"
    (cd "$signed" && sha256sum --quiet --strict -c SHA256SUMS) >"$scratch/sums.log" 2>&1 ||
        fail "sha256sum -c SHA256SUMS fails: $(cat "$scratch/sums.log")"
    # The signature, by the key, as each verifier reads it.
    said=$(sqv --keyring "$scratch/public.asc" "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS" 2>&1) &&
        [ "$said" = "$fingerprint" ] || fail "sqv does not accept SHA256SUMS.asc: $said"
    gpg --dearmor <"$scratch/public.asc" >"$scratch/public.gpg"
    gpgv --keyring "$scratch/public.gpg" "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS" >"$scratch/gpgv.log" 2>&1 ||
        fail "gpgv does not accept SHA256SUMS.asc: $(cat "$scratch/gpgv.log")"
    echo changed >>"$signed/SHA256SUMS"
    ! sqv --keyring "$scratch/public.asc" "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS" >/dev/null 2>&1 ||
        fail "sqv accepts SHA256SUMS.asc for a SHA256SUMS changed after it was signed"
    sed -i '$d' "$signed/SHA256SUMS"
    # Nothing of the key in the release: the signature is one signature packet and no other.
    packets=$(gpg --batch --list-packets "$signed/SHA256SUMS.asc" 2>/dev/null | grep '^:' | cut -d: -f2 | paste -sd,)
    [ "$packets" = "signature packet" ] || fail "SHA256SUMS.asc holds these packets, not one signature: $packets"
    ! grep -rlq 'PRIVATE KEY' "$signed" || fail "a file of the release holds a private key"
    # The same release as the unsigned one, but for the signature.
    mkdir "$scratch/unsigned"
    cp -p "$signed"/* "$scratch/unsigned/"
    rm "$scratch/unsigned/SHA256SUMS.asc"
    same_release "$scratch/plain" "$scratch/unsigned"
    pass "signed by $fingerprint: SHA256SUMS checks every file, and sqv and gpgv accept its signature"
else
    fail "make-release --sign failed:"
    sed 's/^/    /' "$scratch/signed.log"
fi
[ ! -e "$scratch/plain/SHA256SUMS.asc" ] && [ -f "$scratch/plain/SHA256SUMS" ] ||
    fail "a release made with no key is not SHA256SUMS and no signature"
# Nothing left: the maker's HOME as it was, TMPDIR empty, and no agent running for the key.
unchanged "the maker's HOME" "$home_before" "$scratch/home"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "make-release --sign left in TMPDIR: $(ls -A "$scratch/tmp")"
[ ! -s "$scratch/run-user" ] || fail "make-release --sign left in /run/user/UID: $(cat "$scratch/run-user")"
agents=$(pgrep -af gpg-agent | grep -F "$scratch/tmp" || true)
[ -z "$agents" ] || fail "a gpg-agent of the key's is left running: $agents"
finish
