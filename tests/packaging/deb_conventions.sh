#!/bin/sh
# Packs a build into a .deb with CPack and holds it to what Debian and the
# software centres expect of a package: lintian with no error or warning (when
# lintian is installed; make deps installs it), a real maintainer, a short and
# an extended description, Section utils, the changelog, Debian's hardening on
# both programs, a man page for each, AppStream metainfo that appstreamcli
# accepts, and a desktop entry named in English and Chinese (Taiwan, Hong
# Kong, mainland).
#   deb_conventions.sh BUILD_DIR
set -eu
build="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "$*"; exit 1; }
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
root="$out/root"
dpkg-deb -x "$deb" "$root"
field() { dpkg-deb -f "$deb" "$1"; }

maintainer=$(field Maintainer)
echo "$maintainer" | grep -Eq '^[^<>]+ <[^@<>]+@[^@<>]+\.[a-z]+>$' || fail "Maintainer is not a name and an address: $maintainer"
case "$maintainer" in *localhost* | *example.*) fail "Maintainer is not a real address: $maintainer" ;; esac
[ "$(field Section)" = utils ] || fail "Section is not utils: $(field Section)"
description=$(field Description)
synopsis=$(echo "$description" | head -n 1)
[ -n "$synopsis" ] && [ ${#synopsis} -le 80 ] || fail "the short description is empty or longer than 80 characters: $synopsis"
[ "$(echo "$description" | sed 1d | grep -c '[a-z]')" -ge 3 ] || fail "the extended description is missing: $description"

# The changelog: gzipped, named as a native package's (the version has no
# Debian revision), and its newest entry is this version.
case "$(field Version)" in
  *-*) changelog="$root/usr/share/doc/typekiln/changelog.Debian.gz" ;;
  *) changelog="$root/usr/share/doc/typekiln/changelog.gz" ;;
esac
[ -f "$changelog" ] || fail "no $(basename "$changelog")"
zcat "$changelog" >"$out/changelog"
[ "$(dpkg-parsechangelog -l "$out/changelog" -S Version)" = "$(field Version)" ] ||
  fail "the changelog's newest entry is not version $(field Version)"

# Hardening, as lintian's hardening checks read it: a stack protector and the
# fortified C calls linked in, and relocations read-only and bound at start.
for program in typekiln typekiln-cli; do
  binary="$root/usr/bin/$program"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
  readelf -dW "$binary" | grep -Eq 'FLAGS.*(BIND_NOW|NOW)' || fail "$program is not linked with -z now"
  symbols=$(readelf --dyn-syms -W "$binary")
  echo "$symbols" | grep -q '__stack_chk_fail' || fail "$program has no stack protector"
  echo "$symbols" | grep -Eq '__[a-z0-9_]+_chk@' || fail "$program calls no fortified function"
done

# A man page for each program, in section 1, in English, traditional and
# simplified Chinese, each read by man without a warning (groff cannot break
# a line of Chinese without break points, and says so), each saying how the
# program exits and what files it makes.
for program in typekiln typekiln-cli; do
  for language in "" zh_TW/ zh_CN/; do
    page="$root/usr/share/man/${language}man1/$program.1.gz"
    [ -f "$page" ] || fail "no man page for $program in ${language:-man1}"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the man page $language$program has warnings: $warnings"
    sections=$(zcat "$page" | grep '^\.SH' | wc -l)
    [ "$sections" -ge 7 ] || fail "the man page $language$program has only $sections sections"
  done
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "the man page of $program has no EXIT STATUS"
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q '^\.SH FILES' || fail "the man page of $program has no FILES"
done
# The Chinese pages are made from --help: its options are in them.
for option in --face-size --font-height --dry-run --big-endian --font-only --missing; do
  for language in zh_TW zh_CN; do
    zcat "$root/usr/share/man/$language/man1/typekiln-cli.1.gz" | grep -q -- "fB$option\\\\fR" ||
      fail "the $language page of typekiln-cli lacks $option"
  done
done

# The desktop entry in every language whose menus show it.
desktop="$root/usr/share/applications/typekiln.desktop"
for key in Name GenericName Comment; do
  for language in "" zh_TW zh_HK zh_CN; do
    name=$key${language:+[$language]}
    grep -q "^$key${language:+\\[$language\\]}=." "$desktop" || fail "the desktop entry has no $name"
  done
done
grep -qx 'Categories=Utility;' "$desktop" || fail "the desktop entry is not in Utility"

# AppStream: the names and summaries, licence, content rating, a picture.
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null) || fail "no metainfo in /usr/share/metainfo"
for element in '<name>' '<name xml:lang="zh_TW">' '<name xml:lang="zh_CN">' '<summary>' \
  '<summary xml:lang="zh_TW">' '<summary xml:lang="zh_CN">' '<description>' '<project_license>' \
  '<content_rating type="oars-1.1"' '<screenshot type="default">' \
  '<launchable type="desktop-id">typekiln.desktop</launchable>'; do
  grep -qF "$element" "$metainfo" || fail "the metainfo lacks $element"
done
# The screenshot is a file of the source tree, served from the homepage.
picture=$(sed -n 's|.*<image>[^<]*/main/\([^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$picture" ] && [ -f "$(dirname "$0")/../../$picture" ] || fail "the metainfo's screenshot is no file of the tree: $picture"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$metainfo" >"$out/appstream.log" 2>&1 ||
    { cat "$out/appstream.log"; fail "appstreamcli does not accept the metainfo"; }
  grep -E '^[EW]: ' "$out/appstream.log" && fail "appstreamcli warns about the metainfo"
fi

if command -v lintian >/dev/null; then
  # Information tags too, for the hardening ones.
  lintian --info --display-info --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || true
  if grep -E '^(E|W): |^I: [^ ]+: hardening-' "$out/lintian.log"; then
    fail "lintian finds errors or warnings in $(basename "$deb")"
  fi
  lintian_said="lintian clean"
else
  lintian_said="lintian not installed"
fi

echo "$(basename "$deb"): $maintainer, Section utils, changelog, hardened, man pages, metainfo, desktop entry in four languages; $lintian_said"
