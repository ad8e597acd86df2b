#!/bin/sh
# Makes each DIR under ROOT (and ROOT itself) that is not there yet, 0755 whatever the umask.
# usage: make-dirs.sh ROOT DIR...
umask 022
root=$1
shift
mkdir -p "$root" && cd "$root" && mkdir -p "$@"
