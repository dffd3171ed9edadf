#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running need,
# only those that are missing, without prompts. Usage: deps.sh [--run | --package | --fuzz]
# --package adds what building and checking the Debian package needs;
# --fuzz adds clang, its libFuzzer and sanitizer runtimes, and llvm-cov.
set -euo pipefail
# fonts-dejavu-core: the commissioning sheet's font, embedded in its PDF;
# poppler-utils: the tests read the sheet's PDF with pdftotext and pdffonts;
# clang-format: the test command checks the tree's format.
pkgs=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins
      libqt6serialport6 qt6-translations-l10n fonts-dejavu-core poppler-utils clang-format)
if [ "${1:-}" = "--run" ]; then
  pkgs+=(fonts-dejavu-core)
fi
if [ "${1:-}" = "--package" ]; then
  pkgs+=(dpkg-dev fakeroot file librsvg2-bin lintian appstream desktop-file-utils man-db shared-mime-info)
fi
if [ "${1:-}" = "--fuzz" ]; then
  pkgs+=(clang libclang-rt-14-dev llvm-14)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
