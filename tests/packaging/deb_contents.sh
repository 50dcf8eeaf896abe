#!/bin/sh
# Packs a build into a .deb with CPack and checks that the package holds both
# programs, the desktop entry and its icon, and depends on the libraries the
# window needs.
#   deb_contents.sh BUILD_DIR
set -eu
build="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/typekiln ./usr/bin/typekiln-cli ./usr/share/applications/typekiln.desktop \
  ./usr/share/icons/hicolor/64x64/apps/typekiln.png \
  ./usr/share/doc/typekiln/guide/players-guide.zh-TW.md \
  ./usr/share/doc/typekiln/guide/players-guide.zh-CN.md \
  ./usr/share/doc/typekiln/guide/images/face-size-tw.png; do
  echo "$contents" | grep -q " $file\$" || { echo "missing from the package: $file"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libfreetype6 libfontconfig1 zlib1g libdeflate0; do
  echo "$depends" | grep -q "$library" || { echo "no dependency on $library: $depends"; exit 1; }
done
echo "$(basename "$deb"): programs, desktop entry, icon, players' guide; depends on $depends"
