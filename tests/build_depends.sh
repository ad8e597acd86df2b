#!/bin/sh
# Prints the packages that CONTROL's Build-Depends names for a build with the profiles PROFILE
# (nocheck: without its tests), one a line, as apt-get build-dep and dpkg-checkbuilddeps read
# them: Dpkg::Control::Info and Dpkg::Deps do the reading.
# usage: build_depends.sh CONTROL [PROFILE...]
exec perl -MDpkg::Control::Info -MDpkg::Deps -e '
    my $deps = deps_parse(Dpkg::Control::Info->new($ARGV[0])->get_source()->{"Build-Depends"},
        build_dep => 1, reduce_profiles => 1, build_profiles => [@ARGV[1 .. $#ARGV]]);
    print "$_->{package}\n" for $deps->get_deps();' "$@"
