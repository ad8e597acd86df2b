#!/usr/bin/env bash
# make-release takes nothing of the maker's machine: a caller's environment that would change
# its tools (TAR_OPTIONS, GZIP, LD_PRELOAD, DPKG_ADMINDIR, BASH_ENV, an exported function) leaves
# the release the same bytes and runs nothing; a commit whose files git would change or could
# not give on their way out (an attribute as git reads it, from any .gitattributes, a replace
# object, a submodule, a symlink out of the tree, through another too) is refused by name; a
# full disk is named.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish

# A caller whose every setting would reach a tool: each file the same, and nothing of it run.
# The preloaded library writes down each program that loads it: only the two that start the
# script can (the interpreter that the kernel starts, and env, which clears it).
marker=$scratch/ran
printf '%s\n' '#include <cstdio>' '#include <unistd.h>' \
    '__attribute__((constructor)) static void ran() {' \
    '    char exe[4096] = {}; static_cast<void>(readlink("/proc/self/exe", exe, sizeof exe - 1));' \
    "    FILE* f = std::fopen(\"$marker\", \"a\"); if (f) { std::fprintf(f, \"%s\\n\", exe); std::fclose(f); } }" |
    c++ -x c++ -shared -fPIC -o "$scratch/preload.so" -
printf 'touch %q\n' "$marker" >"$scratch/bash_env"
# A database of dpkg's own, from the files of the system's that any user can read (its locks
# are for root alone).
admin=$scratch/dpkg
mkdir -p "$admin/info" "$admin/updates"
cp /var/lib/dpkg/status "$admin/"
[ ! -r /var/lib/dpkg/arch ] || cp /var/lib/dpkg/arch "$admin/"
sed -i '/^Package: gzip$/,/^$/s/^Version: .*/Version: 9.99-fake/' "$admin/status"
if release "$tree" "$scratch/settings" TAR_OPTIONS='--exclude=BUILDING.md --exclude=.ci' GZIP=-1 \
    LD_PRELOAD="$scratch/preload.so" DPKG_ADMINDIR="$admin" BASH_ENV="$scratch/bash_env" \
    'BASH_FUNC_cmake%%=() { touch '"$marker"'; command cmake "$@"; }'; then
    same_release "$scratch/plain" "$scratch/settings"
    grep -q 'gzip (= 9.99-fake)' "$scratch/settings"/*.buildinfo && fail "the buildinfo read the caller's DPKG_ADMINDIR"
    ran=$(grep -Evx '(/usr)?/bin/(bash|env)' "$marker" 2>/dev/null | sort -u | paste -sd' ' || true)
    [ -z "$ran" ] || fail "a setting of the caller's ran in: $ran"
    [ -n "$ran" ] || pass "the caller's environment runs nothing"
fi

# commit_refused WHAT WORDS COMMAND: in a clone of the tree, the commit of what COMMAND (a
# shell command run there) changes makes no release, saying WORDS.
commit_refused() {
    local clone=$scratch/clone
    rm -rf "${clone:?}" "$scratch/refused"
    git clone -q --no-hardlinks "$tree" "$clone"
    (cd "$clone" && eval "$3") >/dev/null 2>&1
    scratch_git "$clone" add -A 2>/dev/null
    scratch_git "$clone" commit -q --allow-empty -m "$1"
    refused "$1" "$2" "$clone/make-release" "$scratch/refused"
    [ ! -e "$scratch/refused" ] || fail "$1: a release was made"
}
# Attributes as git reads them: a filter driver in the checkout's own settings, which git
# status does not see, set through a macro, after a CR (a blank to git), and an export-ignore
# in a .gitattributes of a folder.
commit_refused "a filter whose driver is the checkout's" "src/main.cpp has the attribute filter (inject)" \
    "echo 'src/*.cpp filter=inject' >.gitattributes && git config filter.inject.smudge 'sed s/4444/4445/'"
commit_refused "a macro of a filter" "has the attribute filter (inject)" \
    "printf '[attr]harmless filter=inject\nsrc/*.cpp harmless\n' >.gitattributes"
commit_refused "a filter after a CR" "src/main.cpp has the attribute filter (inject)" \
    "printf 'src/main.cpp\rfilter=inject\n' >.gitattributes"
commit_refused "export-subst, which writes the maker's refs in" "README.md has the attribute export-subst (set)" \
    "echo 'README.md export-subst' >.gitattributes && echo '\$Format:%D\$' >>README.md"
commit_refused "export-ignore in a folder's .gitattributes" "has the attribute export-ignore (set)" \
    "echo '*.sh export-ignore' >tests/.gitattributes"
commit_refused "line ends made CR LF" "has the attribute eol (crlf)" "echo '*.md text eol=crlf' >.gitattributes"
commit_refused "a symlink out of the tree" "src/host is a symlink to ../../../../../etc/hostname, out of the tree" \
    "ln -s ../../../../../etc/hostname src/host"
commit_refused "an absolute symlink" "src/passwd is a symlink to /etc/passwd, out of the tree" \
    "ln -s /etc/passwd src/passwd"
# Through a symlink of the tree's own that climbs (up is the top, but not to a reading of the
# names alone), a link that reads as inside the tree reaches this machine's /etc/hostname.
deep=$(printf 'd/%.0s' {1..30}) climb=$(printf '../%.0s' {1..30})
commit_refused "a symlink out of the tree through another" "src/host is a symlink that resolves, through the tree's own symlinks, out of the tree" \
    "mkdir -p $deep && ln -s ${climb%/} ${deep}up && ln -s ../${deep}up/${climb}etc/hostname src/host"
commit_refused "a submodule" "vendor is a submodule" \
    "mkdir vendor && git update-index --add --cacheinfo 160000,$(git -C "$tree" rev-parse HEAD),vendor"

# A replace object of the checkout's (git replace), which git status does not see: the
# release is the commit's own files, the same bytes.
clone=$scratch/replaced
git clone -q --no-hardlinks "$tree" "$clone"
(cd "$clone" && git replace "$(git rev-parse HEAD:src/sum4.cpp)" \
    "$({ cat src/sum4.cpp; echo '// replaced'; } | git hash-object -w --stdin)")
release "$clone" "$scratch/replaced-out" && same_release "$scratch/plain" "$scratch/replaced-out"

on_full_disk "the disk is full where the release is made: $scratch/small" "$tree/make-release" "$scratch/full-out"
finish
