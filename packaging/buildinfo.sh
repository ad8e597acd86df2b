#!/usr/bin/env bash
# make-release's hook into dpkg-buildpackage, run once the packages and the buildinfo are made
# and before the .changes is: puts the loose programs beside the packages, each taken from its
# package, and adds to the buildinfo what a release records beyond Debian's fields: the commit
# and Debian release it was made from (X- fields, as deb822 allows), the release's time as its
# date, so that one commit with one toolchain gives one record, and the checksums of the files
# made beside the Debian build. Dpkg::Control and Dpkg::Checksums, the format's own reader and
# writer, do the writing.
# usage: buildinfo.sh DIR COMMIT EPOCH MADE
# (DIR: where dpkg-buildpackage puts what it makes; MADE: the folder of the source tarball,
# the Linux tarball and the zip)
set -euo pipefail
dir=$(realpath -e -- "$1") commit=$2 epoch=$3 made=$4
name=sum4 version=$(dpkg-parsechangelog -S Version) arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf --one-file-system -- "$work"' EXIT

dpkg-deb -x "$dir/${name}_${version}_$arch.deb" "$work/deb"
zip=$(echo "$made/$name"-*-win32.zip)
(cd "$work" && cmake -E tar xf "$zip")
install -m 755 "$work/deb/usr/bin/$name" "$dir/$name"
install -m 755 "$work/$(basename -- "$zip" .zip)/$name.exe" "$dir/$name.exe"

. /etc/os-release
BUILDINFO_COMMIT=$commit BUILDINFO_SUITE=${VERSION_CODENAME:?/etc/os-release names no release} \
    BUILDINFO_DATE=$(date -u -R -d "@$epoch") perl -MDpkg::Control -MDpkg::Checksums -e '
    my ($file, @others) = @ARGV;
    my $fields = Dpkg::Control->new(type => CTRL_FILE_BUILDINFO);
    $fields->load($file);
    my $checksums = Dpkg::Checksums->new();
    $checksums->add_from_control($fields, use_files_for_md5 => 0);
    $checksums->add_from_file($_, key => (split m{/}, $_)[-1]) for @others;
    $checksums->export_to_control($fields);
    $fields->{"Build-Date"} = $ENV{BUILDINFO_DATE};
    $fields->{"X-Build-Suite"} = $ENV{BUILDINFO_SUITE};
    $fields->{"X-Source-Commit"} = $ENV{BUILDINFO_COMMIT};
    $fields->save($file);' "$dir/${name}_${version}_$arch.buildinfo" "$dir/$name" "$dir/$name.exe" \
    "$made"/*
