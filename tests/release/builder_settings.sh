#!/usr/bin/env bash
# The builder's settings do not reach a release: an earlier package build in the checkout at
# -O0 and with a flag of its own; an environment and dpkg settings that ask for the same; a PATH
# that starts with compilers of the builder's; git settings (the checkout's, the user's and the
# environment's) that turn line ends and add attributes; and umask 077. The release is still the
# commit's, byte for byte, with its modes.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
plain_release "$tree" "$scratch/plain" || finish
config=$scratch/config wrappers=$scratch/bin
mkdir -p "$config/dpkg" "$config/git" "$wrappers"
git -C "$tree" config core.autocrlf true
git -C "$tree" config core.attributesFile "$config/git/attributes"
echo 'APPEND CXXFLAGS -DINJECTED' >"$config/dpkg/buildflags.conf"
printf '%s\n' 'README.md export-ignore' '*.md text eol=crlf' >"$config/git/attributes"
printf '[core]\n\tautocrlf = true\n' >"$config/gitconfig"
for compiler in c++ g++ i686-w64-mingw32-g++-posix; do
    printf '#!/bin/sh\necho "the caller'"'"'s %s" >&2\nexit 1\n' "$compiler" >"$wrappers/$compiler"
    chmod +x "$wrappers/$compiler"
done
if (
    cd "$tree"
    export DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-DINJECTED CXXFLAGS=-O0 LDFLAGS=-Wl,-O0
    export XDG_CONFIG_HOME=$config GIT_CONFIG_GLOBAL=$config/gitconfig
    export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=core.attributesFile GIT_CONFIG_VALUE_0=$config/git/attributes
    cmake --preset package && cmake --build --preset package && (cd build/package && cpack) &&
        grep -q -- '-O0' build/package/CMakeCache.txt # what the release must not take
) >"$scratch/package.log" 2>&1; then
    (umask 077 && release "$tree" "$scratch/settings" PATH="$wrappers:$PATH" \
        DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-DINJECTED CXXFLAGS=-O0 LDFLAGS=-Wl,-O0 \
        XDG_CONFIG_HOME="$config" GIT_CONFIG_GLOBAL="$config/gitconfig" GIT_CONFIG_COUNT=1 \
        GIT_CONFIG_KEY_0=core.attributesFile GIT_CONFIG_VALUE_0="$config/git/attributes") &&
        same_release "$scratch/plain" "$scratch/settings"
    wrong=$(find "$scratch/settings" -type f ! -perm 0644 ! -perm 0755)
    [ -z "$wrong" ] || fail "release files of other modes under umask 077: $wrong"
else
    fail "the package build at -O0 in the checkout failed:"
    sed 's/^/    /' "$scratch/package.log"
fi
finish
