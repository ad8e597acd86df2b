#!/usr/bin/env bash
# Checks where the release's time comes from, in small trees made here: SOURCE_DATE_EPOCH, else
# the commit of a git checkout, else a source release's commit-time; never an enclosing
# repository's commit, and an error, not a guess, where none of them can be had.
# usage: release_date.sh CMAKE RELEASE-DATE-SCRIPT   (exits 77, skipped, without git)
set -euo pipefail

cmake=$1 script=$2
command -v git >/dev/null || { echo "no git"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset SOURCE_DATE_EPOCH SUDO_UID GIT_DIR GIT_WORK_TREE
export GIT_CONFIG_NOSYSTEM=1 HOME=$tmp # no one's git settings but these

# repo DIR TIME: a git checkout with one commit made at TIME.
repo() {
    mkdir -p "$1/packaging"
    echo "\$Format:%ct\$" >"$1/packaging/commit-time"
    git -C "$1" init -q
    git -C "$1" add .
    GIT_COMMITTER_DATE="@$2 +0000" git -C "$1" -c user.name=t -c user.email=t@example.org \
        commit -qm release
}

# a tree as a source release unpacks, with commit-time holding TIME, inside a checkout from
# another time; and one whose commit-time was never filled in.
repo "$tmp/outer" 1500000000
mkdir -p "$tmp/outer/release/packaging" "$tmp/outer/copy/packaging"
echo 1600000000 >"$tmp/outer/release/packaging/commit-time"
echo "\$Format:%ct\$" >"$tmp/outer/copy/packaging/commit-time"
repo "$tmp/checkout" 1700000000

# Each row: tree, SOURCE_DATE_EPOCH ("-" for unset), then the time, or "error" and a word the
# error must hold.
cases=(
    "checkout - 1700000000"
    "checkout 1234567890 1234567890"
    "checkout 0 0"
    "outer/release - 1600000000"
    "outer/release 1234567890 1234567890"
    "outer/copy - error SOURCE_DATE_EPOCH"
    "checkout '' error SOURCE_DATE_EPOCH"
    "checkout soon error SOURCE_DATE_EPOCH"
    "checkout -5 error SOURCE_DATE_EPOCH"
    "checkout '12 34' error SOURCE_DATE_EPOCH"
)
# A checkout owned by someone else: git will not read it for us, and that is said.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
    repo "$tmp/foreign" 1700000000
    chown -R nobody "$tmp/foreign"
    cases+=("foreign - error ownership")
fi

fail=0
for row in "${cases[@]}"; do
    eval "set -- $row"
    tree=$1 epoch=$2 want=$3 word=${4:-}
    env=()
    [ "$epoch" = - ] || env=("SOURCE_DATE_EPOCH=$epoch")
    status=0
    got=$(env "${env[@]}" "$cmake" -D "source_dir=$tmp/$tree" -P "$script" 2>"$tmp/err") || status=$?
    if [ "$want" = error ]; then
        if [ "$status" = 0 ] || ! grep -q "$word" "$tmp/err"; then
            echo "$row: want an error naming $word, got status $status, output '$got':"
            cat "$tmp/err"; fail=1
        fi
    elif [ "$status" != 0 ] || [ "$got" != "$want" ]; then
        echo "$row: want $want, got status $status, output '$got':"; cat "$tmp/err"; fail=1
    fi
done
exit $fail
