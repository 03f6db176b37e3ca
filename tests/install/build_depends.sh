#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the scripts install holds everything debian/control asks for, as
# dpkg's own parser reads it: every Build-Depends for tools/build-deb.sh
# (the tests' ones too, unless the nocheck profile leaves them out), those
# of the game and of its tests for ./test.sh, and for ./play.sh the game's
# build dependencies and what the package depends on to run.
#   build_depends.sh SOURCE_DIR
source "$(dirname "$0")/checks.sh"
SOURCE=$1
source "$SOURCE/tools/install-deps.sh"

# dpkg_relations FIELD [PROFILE...]: the packages FIELD of debian/control
# names with those build profiles active (the first of alternatives).
dpkg_relations() {
    perl -MDpkg::Control::Info -MDpkg::Deps -e '
        my ($field, @profiles) = @ARGV;
        my $control = Dpkg::Control::Info->new($ENV{CONTROL});
        my $stanza = $field eq "Build-Depends" ? $control->get_source : $control->get_pkg_by_idx(1);
        (my $value = $stanza->{$field}) =~ s/\$\{[^}]*\},?//g; # filled in at build time
        my $relations = deps_parse($value, build_dep => $field eq "Build-Depends",
                                   reduce_profiles => 1, build_profiles => \@profiles);
        for my $relation ($relations->get_deps) {
            my ($first) = $relation->isa("Dpkg::Deps::OR") ? $relation->get_deps : ($relation);
            print $first->{package}, "\n";
        }' "$@"
}
export CONTROL=$SOURCE/debian/control

# holds WHAT WANTED NEEDED...: every NEEDED package is among WANTED.
holds() {
    local what=$1 wanted=$2 package
    shift 2
    for package in "$@"; do
        package=${package/#debhelper-compat/debhelper}
        grep -qxF "$package" <<<"$wanted" || fail "$what installs no $package"
    done
}

mapfile -t every < <(dpkg_relations Build-Depends)
mapfile -t without_tests < <(dpkg_relations Build-Depends nocheck)
mapfile -t to_run < <(dpkg_relations Depends)
((${#every[@]} > ${#without_tests[@]})) || fail "no build dependency is for the tests alone"
((${#to_run[@]} > 0)) || fail "the package depends on nothing"

holds tools/build-deb.sh "$(wanted_packages package)" "${every[@]}" build-essential dpkg-dev
holds "tools/build-deb.sh (nocheck)" "$(DEB_BUILD_PROFILES=nocheck wanted_packages package)" \
    "${without_tests[@]}"
# The game's own build, outside the package tools, needs no debhelper.
mapfile -t game_every < <(printf '%s\n' "${every[@]}" | grep -vx debhelper-compat)
mapfile -t game_without_tests < <(printf '%s\n' "${without_tests[@]}" | grep -vx debhelper-compat)
holds ./test.sh "$(wanted_packages build test)" "${game_every[@]}"
holds ./play.sh "$(wanted_packages build)" "${game_without_tests[@]}" "${to_run[@]}"
! grep -qxF debhelper <<<"$(wanted_packages build)" || fail "./play.sh installs debhelper"
echo PASS
