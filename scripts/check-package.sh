#!/usr/bin/env bash
# Installs the package that package.sh built and checks it as an installer
# would have it: both executables answer --version, the installed window
# starts (offscreen) and finds its side files in /usr/share/programmer-korvan,
# the desktop entry and metainfo validate, project files have their MIME type
# and open with the window (%f), and lintian finds no error (its
# warnings are listed). Runs as root or through sudo. Usage: check-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

version=$(sed -n 's/^#define KORVAN_VERSION "\(.*\)"$/\1/p' build/src/generated/KorvanConfig.h)
deb="build/programmer-korvan_${version}_amd64.deb"
test -f "$deb" || { echo "check-package.sh: no $deb; run scripts/package.sh first" >&2; exit 1; }

install() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --reinstall --no-install-recommends "./$deb"
}
# A missing dependency may need fresh package lists.
install || { $sudo apt-get update -qq && install; }

echo "== programmer-korvan --version"
out=$(programmer-korvan --version)
echo "$out"
[ "$out" = "programmer-korvan $version" ] || { echo "unexpected version line" >&2; exit 1; }
if dpkg -L programmer-korvan | grep -qx /usr/bin/korvan; then
  echo "== korvan --version"
  korvan --version
fi

echo "== the installed window, offscreen, and its side files"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A fresh home: nothing in the user's data folder hides the shared files.
report=$(cd "$home" && HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= QT_QPA_PLATFORM=offscreen \
         timeout 60 programmer-korvan --side-files)
echo "$report"
for side in paramp paramd parame; do
  grep -qx "$side: /usr/share/programmer-korvan/$side" <<<"$report" ||
    { echo "the installed window did not find $side in /usr/share/programmer-korvan" >&2; exit 1; }
done

if dpkg -L programmer-korvan | grep -qx /usr/bin/korvan; then
  echo "== the installed korvan and the shared side files"
  # An erased image whose newest journal record is event 1100: its
  # description comes from parame, found where the window finds it.
  image="$home/journal.prg"
  head -c 4096 /dev/zero | tr '\0' '\377' >"$image"
  printf '\x11\x00' | dd of="$image" bs=1 seek=250 conv=notrunc status=none
  journal=$(cd "$home" && HOME="$home" XDG_DATA_HOME= korvan journal "$image")
  grep -q "Медицинская тревога" <<<"$journal" ||
    { echo "the installed korvan did not find parame in /usr/share/programmer-korvan" >&2; exit 1; }
fi

echo "== desktop entry and metainfo"
desktop-file-validate /usr/share/applications/programmer-korvan.desktop
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml

echo "== project files open with the window"
entry=/usr/share/applications/programmer-korvan.desktop
mime=application/x-programmer-korvan-project
grep -qx 'Exec=programmer-korvan %f' "$entry" ||
  { echo "the desktop entry does not pass the file it opens (%f)" >&2; exit 1; }
grep -qx "MimeType=$mime;" "$entry" || { echo "the desktop entry does not name $mime" >&2; exit 1; }
test -f /usr/share/mime/packages/programmer-korvan.xml ||
  { echo "the MIME type of project files is not installed" >&2; exit 1; }
# The triggers of shared-mime-info and desktop-file-utils have run: *.prg is
# the type, and the type opens with the window.
grep -qx "[0-9]*:$mime:\*\.prg" /usr/share/mime/globs2 ||
  { echo "the MIME database does not know *.prg as $mime" >&2; exit 1; }
grep -q "^$mime=.*programmer-korvan\.desktop" /usr/share/applications/mimeinfo.cache ||
  { echo "$mime does not open with programmer-korvan.desktop" >&2; exit 1; }
echo "$mime: *.prg, opened by $entry"

echo "== lintian"
# Errors fail the run; warnings and the rest are printed for the record.
lintian --fail-on error --display-info "$deb"
echo "package check passed"
