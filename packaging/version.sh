#!/bin/sh
# Prints the version of the newest entry of a Debian changelog, from its first line:
# "NAME (VERSION) DISTRIBUTION; ...", as CMakeLists.txt reads it.
# usage: version.sh [CHANGELOG]   (packaging/changelog beside this script by default)
sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "${1:-$(dirname "$0")/changelog}"
