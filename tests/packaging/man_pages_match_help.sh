#!/bin/sh
# The man pages are written in English beside the programs' --help, which is
# in Chinese: this holds them to the same commands and options. Each command
# typekiln-cli --help lists has a section in typekiln-cli(1), and each
# section names exactly the options its command's --help shows (a section
# that refers to FACE OPTIONS takes those in too); typekiln(1) names exactly
# the options of typekiln --help.
#   man_pages_match_help.sh SOURCE_DIR CLI_PROGRAM [WINDOW_PROGRAM]
set -eu
pages="$1/packaging/linux/man"
cli="$2"
window="${3:-}"
fail() { echo "$*"; exit 1; }
status=0

# The options a --help shows: the names in its option column, one a line.
help_options() {
  tr -d '\r' | awk '/^ *-/ { sub(/^ +/, ""); split($0, part, /  /); print part[1] }' |
    grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--help' | sort -u
}
# The options a part of a page names: those its option lines begin with.
page_options() {
  grep '^\*-' | grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--help' | sort -u || true
}
# The lines of a page's section (level "#" or "##") up to the next heading.
section() {
  awk -v heading="$2" '
    /^#/ { inside = ($0 == heading || index($0, heading " ") == 1) ; next }
    inside' "$1"
}
compare() {
  if [ "$2" != "$3" ]; then
    echo "$1: --help and the man page disagree"
    echo "  only in --help: $(printf '%s\n' "$2" | grep -vxF -e "$3" | tr '\n' ' ')"
    echo "  only in the man page: $(printf '%s\n' "$3" | grep -vxF -e "$2" | tr '\n' ' ')"
    status=1
  fi
}

page="$pages/typekiln-cli.1.scd"
commands=$("$cli" --help | tr -d '\r' | awk '/^  [a-z]+  / { print $1 }')
[ -n "$commands" ] || fail "typekiln-cli --help lists no command"
face=$(section "$page" "# FACE OPTIONS" | page_options)
for command in $commands; do
  text=$(section "$page" "## $command")
  [ -n "$text" ] || { echo "typekiln-cli(1) has no section for $command"; status=1; continue; }
  documented=$(printf '%s\n' "$text" | page_options)
  if printf '%s\n' "$text" | grep -q '\*FACE OPTIONS\*'; then
    documented=$(printf '%s\n%s\n' "$documented" "$face" | grep . | sort -u)
  fi
  compare "typekiln-cli $command" "$("$cli" "$command" --help | help_options)" "$documented"
done
for heading in $(grep '^## ' "$page" | awk '{ print $2 }'); do
  printf '%s\n' "$commands" | grep -qx "$heading" || { echo "typekiln-cli(1) documents no command $heading"; status=1; }
done
compare "typekiln-cli" "$("$cli" --help | help_options)" "$(section "$page" "# GENERAL OPTIONS" | page_options)"

if [ -n "$window" ]; then
  compare "typekiln" "$("$window" --help | help_options)" \
    "$(section "$pages/typekiln.1.scd" "# OPTIONS" | page_options)"
fi
exit $status
