#!/bin/sh
# Makes each locale named (as LANGUAGE.CHARSET) in DIR from Debian's locale sources, unless it
# is there already.
# usage: locales.sh DIR LOCALE...
dir=$1
shift
mkdir -p "$dir" || exit
for lang; do
    [ -f "$dir/$lang/LC_CTYPE" ] || localedef -i "${lang%.*}" -f "${lang#*.}" "$dir/$lang" &
done
wait
for lang; do
    [ -f "$dir/$lang/LC_CTYPE" ] ||
        { echo "cannot make the locale $lang: no Debian locales package?"; exit 1; }
done
