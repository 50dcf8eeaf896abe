#!/bin/sh
# Packs a build into a .deb with CPack and checks what a player installs:
# both programs with their man pages, the desktop entry and metainfo, its
# icon at every size of the icon theme (transparent: PNGs with an alpha
# channel), the licence and changelog in Debian's form,
# and the dependencies the window needs to read (a Chinese face, Qt's
# translations) beside the libraries it links.
#   deb_contents.sh BUILD_DIR
set -eu
build="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "$*"; exit 1; }
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
sizes="16 24 32 48 64 128 256"
icons=""
for size in $sizes; do icons="$icons ./usr/share/icons/hicolor/${size}x${size}/apps/typekiln.png"; done
for file in ./usr/bin/typekiln ./usr/bin/typekiln-cli ./usr/share/applications/typekiln.desktop \
  ./usr/share/doc/typekiln/guide/players-guide.zh-TW.md \
  ./usr/share/doc/typekiln/guide/players-guide.zh-CN.md \
  ./usr/share/doc/typekiln/guide/images/face-size-tw.png \
  ./usr/share/doc/typekiln/copyright ./usr/share/doc/typekiln/changelog.gz \
  ./usr/share/man/man1/typekiln.1.gz ./usr/share/man/man1/typekiln-cli.1.gz \
  ./usr/share/man/zh_TW/man1/typekiln-cli.1.gz ./usr/share/man/zh_CN/man1/typekiln-cli.1.gz \
  ./usr/share/metainfo/io.github.typekiln.typekiln.metainfo.xml $icons; do
  echo "$contents" | grep -q " $file\$" || fail "missing from the package: $file"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libfreetype6 libfontconfig1 zlib1g libdeflate0; do
  echo "$depends" | grep -q "$library" || fail "no dependency on $library: $depends"
done
echo "$depends" | grep -q "fonts-arphic-ukai | fonts-noto-cjk | fonts-wqy-zenhei" ||
  fail "no dependency on a Chinese face: $depends"
echo "$depends" | grep -q "qt6-translations-l10n" || fail "no dependency on Qt's translations: $depends"

root="$out/root"
dpkg-deb -x "$deb" "$root"
# The PNG header: width and height (bytes 16-23), colour type 6 = RGBA (byte 25).
for size in $sizes; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/typekiln.png"
  header=$(od -A n -t u1 -j 16 -N 10 "$icon" | tr -s ' ' | sed 's/^ //')
  expected="0 0 $(( size / 256 )) $(( size % 256 )) 0 0 $(( size / 256 )) $(( size % 256 )) 8 6"
  [ "$header" = "$expected" ] || fail "icon ${size}x${size} is not a ${size}-pixel RGBA PNG: $header"
done

copyright="$root/usr/share/doc/typekiln/copyright"
head -n 1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "copyright is not in Debian's machine-readable format"
for line in "Copyright: 2026 the Typekiln authors" "License: Expat" "License: BSD-3-clause" \
  " Permission is hereby granted, free of charge, to any person obtaining a copy"; do
  grep -qxF "$line" "$copyright" || fail "copyright lacks: $line"
done
# Every line of a paragraph's text is indented; an empty line ends a paragraph.
if grep -n '^$' "$copyright" | while IFS=: read -r n _; do
     next=$(sed -n "$((n + 1))p" "$copyright")
     case "$next" in Files:* | License:* | "") ;; *) echo "$n"; exit 1 ;; esac
   done; then :; else fail "copyright has a stray empty line"; fi

echo "$(basename "$deb"): programs, man pages, desktop entry, metainfo, $(echo $sizes | wc -w) icons, copyright, players' guide; depends on $depends"
