#!/usr/bin/env bash
# Builds the Debian package build/programmer-korvan_<version>_amd64.deb with
# CPack: the window, the command-line tool when it is built, the side files,
# desktop entry, icons, metainfo and manual pages. Dependencies come from the
# binaries (dpkg-shlibdeps). Usage: package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --package

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DKORVAN_WERROR=ON
targets=(Programmer_Korvan package_files)
# The target list is read whole before it is searched: under pipefail, grep -q
# leaving a pipe early fails the pipeline, and korvan would never be built.
available=$(cmake --build build --target help)
if grep -q '^korvan:' <<<"$available"; then
  targets+=(korvan)
fi
cmake --build build -j "$(nproc)" --target "${targets[@]}"

version=$(sed -n 's/^#define KORVAN_VERSION "\(.*\)"$/\1/p' build/src/generated/KorvanConfig.h)
rm -f build/programmer-korvan_*_amd64.deb
(cd build && cpack -G DEB -C RelWithDebInfo >/dev/null)
deb="build/programmer-korvan_${version}_amd64.deb"
test -f "$deb" || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
