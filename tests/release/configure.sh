#!/usr/bin/env bash
# What the configure insists on: with only CMake, Ninja and the compiler, and nothing found in
# the system's folders either, each require switch stops it, naming the package to install;
# without the switches, the same configure leaves each part out, saying so. CPack's own source
# package, which would take whatever the tree holds, is refused.
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname -- "$0")/lib.sh"

tree=$scratch/sum4
scratch_commit "$tree"
bin=$scratch/bin
mkdir "$bin"
for tool in cmake ninja g++ as ld ar ranlib; do ln -s "$(command -v "$tool")" "$bin/"; done
bare=(env -i PATH="$bin" cmake -S "$tree" -G Ninja -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF)

refused "SUM4_REQUIRE_TESTS with no test tools" \
    "The unit test needs GoogleTest, which is not found (on Debian: apt-get install libgtest-dev)" \
    "${bare[@]}" -B "$scratch/b1" -DSUM4_REQUIRE_TESTS=ON -DBUILD_TESTING=ON
refused "SUM4_REQUIRE_PACKAGES with no packaging tools" \
    "The Linux tarball needs tar, gzip, which is not found (on Debian: apt-get install tar gzip)" \
    "${bare[@]}" -B "$scratch/b2" -DSUM4_REQUIRE_PACKAGES=ON -DBUILD_TESTING=OFF
# Every tool that is wanted and missing is named before the configure stops, with one line that
# installs them all.
refused "many tools missing at once" "This build wants each of the above, which is not found" \
    "${bare[@]}" -B "$scratch/b9" -DSUM4_REQUIRE_TESTS=ON -DSUM4_REQUIRE_PACKAGES=ON
all=$(tr -s '\n ' ' ' <"$scratch/said" | sed -n 's/.*all of them: \(sudo apt-get install -y [a-z0-9 .+-]*\).*/\1/p')
for package in libgtest-dev strace dpkg-dev groff-base; do
    [[ " $all " = *" $package "* ]] || fail "many tools missing: the one install line has no $package: $all"
done
says "The Linux tarball needs" "$scratch/said" && says "The unit test needs GoogleTest" "$scratch/said" ||
    fail "many tools missing: not every part that wants one is named"
refused "a compiler that is not there" \
    "This build needs clang++, which is not found (on Debian: apt-get install clang)" \
    "${bare[@]}" -B "$scratch/b3" -DCMAKE_CXX_COMPILER=clang++ -DSUM4_COMPILER_PACKAGE=clang
refused "a cross compiler that is not there" \
    "The Windows build needs i686-w64-mingw32-gcc-posix, which is not found (on Debian: apt-get install g++-mingw-w64-i686)" \
    "${bare[@]}" -B "$scratch/b4" -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/i686-w64-mingw32.cmake"
refused "clang-tidy that is not there" \
    "This build needs clang-tidy, which is not found (on Debian: apt-get install clang-tidy)" \
    "${bare[@]}" -B "$scratch/b5" "-DCMAKE_CXX_CLANG_TIDY=clang-tidy;--quiet"
refused "the package build's flags with no dpkg-buildflags" \
    "The package build needs dpkg-buildflags, which is not found (on Debian: apt-get install dpkg-dev)" \
    "${bare[@]}" -B "$scratch/b7" -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/debian-buildflags.cmake"
! grep -q 'build program' "$scratch/said" || fail "the package build with no dpkg-buildflags: CMake's noise of a build program"
# The program's facts are read with CMake alone.
got=$(env -i PATH="$bin" cmake -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF -D changelog="$tree/CHANGELOG" \
    -D name=sum4 -P "$tree/packaging/release.cmake" 2>&1) && [[ $got =~ ^[0-9]+$ ]] &&
    pass "the release's time is read with CMake alone" ||
    fail "the release's time is not read with CMake alone: $got"

# Without the switches, each part is left out, saying what to install.
if "${bare[@]}" -B "$scratch/b6" >"$scratch/b6.log" 2>&1; then
    for words in "The Linux tarball: left out, for want of tar, gzip (on Debian: apt-get install tar gzip)" \
        "The unit test: left out, for want of GoogleTest (on Debian: apt-get install libgtest-dev)" \
        "The test program.args: left out, for want of bash (on Debian: apt-get install bash)"; do
        grep -qF -- "$words" "$scratch/b6.log" || fail "without the switches, no line '$words'"
    done
    pass "without the switches, each part is left out with what to install"
else
    fail "the configure without the switches failed:"
    sed 's/^/    /' "$scratch/b6.log"
fi

# A preset that makes no package says nothing of the packages' tools: the release preset, with
# CMake, Ninja and the compiler alone and no debian/, builds the program and its manual page,
# leaving nothing out.
rm -r "$tree/debian"
if (cd "$tree" && env -i PATH="$bin" cmake --preset release -B "$scratch/b12" \
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF && env -i PATH="$bin" cmake --build "$scratch/b12") \
    >"$scratch/b12.log" 2>&1; then
    said=$(grep 'left out' "$scratch/b12.log" || true)
    [ -z "$said" ] && [ -x "$scratch/b12/sum4" ] && grep -q '^\.TH SUM4 1 ' "$scratch/b12/packaging/sum4.1" &&
        pass "the release preset builds the program and its manual page with no debian/, leaving nothing out" ||
        fail "the release preset with no debian/ left out or made no program or manual page: $said"
else
    fail "the release preset's configure or build failed with no debian/:"
    sed 's/^/    /' "$scratch/b12.log"
fi
# And the packages' presets make the tarball and the zip there, with their own tools beside:
# no dpkg-dev, and no debian/.
packages=$scratch/packages-bin
mkdir "$packages"
for tool in cmake cpack ninja g++ as ld ar ranlib sh mkdir chmod tar gzip perl strip-nondeterminism \
    i686-w64-mingw32-{gcc,g++}-posix i686-w64-mingw32-{gcc,as,ld,ar,ranlib,windres}; do
    ln -s "$(command -v "$tool")" "$packages/"
done
for preset in package-linux package-windows-x86; do
    if (cd "$tree" && env -i PATH="$packages" cmake --preset $preset -B "$scratch/$preset" \
        -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF && env -i PATH="$packages" cmake --build "$scratch/$preset" &&
        cd "$scratch/$preset" && env -i PATH="$packages" cpack) >"$scratch/$preset.log" 2>&1; then
        made=$(cd "$scratch/$preset" && echo sum4-*.tar.gz sum4-*.zip | tr ' ' '\n' | grep -v '\*' || true)
        [ -n "$made" ] && pass "the preset $preset makes $made with no dpkg-dev and no debian/" ||
            fail "the preset $preset made no package with no dpkg-dev and no debian/"
    else
        fail "the preset $preset failed with no dpkg-dev and no debian/:"
        tail -n 30 "$scratch/$preset.log" | sed 's/^/    /'
    fi
done
git -C "$tree" checkout -q debian/

# A build dependency that is not installed leaves the checks of the release out, each named as
# skipped, saying which; it stops a configure that insists on every tool.
sed -i 's/^Build-Depends: /&sum4-no-such-package, /' "$tree/debian/control"
words="for want of the build dependencies sum4-no-such-package (on Debian: apt-get install sum4-no-such-package)"
refused "the checks of the release with a build dependency missing" \
    "The checks of the release needs the build dependencies sum4-no-such-package, which is not found" \
    cmake -S "$tree" -B "$scratch/b10" -DSUM4_RELEASE_CHECKS=ON -DSUM4_REQUIRE_TESTS=ON
if cmake -S "$tree" -B "$scratch/b11" -DSUM4_RELEASE_CHECKS=ON >"$scratch/b11.log" 2>&1 &&
    (cd "$scratch/b11" && ctest -L release -V) >"$scratch/b11.ctest" 2>&1; then
    grep -q "skipped: $words" "$scratch/b11.ctest" && ! grep -q '(Passed)\|Passed ' "$scratch/b11.ctest" &&
        pass "a build dependency missing: each check of the release skipped, naming it" ||
        { fail "a build dependency missing: the checks were not each skipped, naming it:"; sed 's/^/    /' "$scratch/b11.ctest"; }
else
    fail "the configure with a build dependency missing failed:"
    cat "$scratch/b11.log" "$scratch/b11.ctest" 2>/dev/null | sed 's/^/    /'
fi
git -C "$tree" checkout -q debian/control

# CPack's own source package would take whatever the tree holds, build folders too.
if (cd "$tree" && cmake --preset package -B "$scratch/b8") >"$scratch/b8.log" 2>&1; then
    refused "CPack's source package" "The source release is made by ./make-release, from the commit alone" \
        cmake --build "$scratch/b8" --target package_source
else
    fail "the package preset's configure failed:"
    sed 's/^/    /' "$scratch/b8.log"
fi
finish
