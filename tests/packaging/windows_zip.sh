#!/bin/sh
# Packs the Windows build as `make windows` does and checks what a player
# downloads: the zip's SHA-256 beside it in sha256sum's format, the README in
# traditional Chinese in Taiwan's words (a simplified one beside it) saying
# how to check it with certutil and linking the guide, the guide as HTML with
# every picture it shows, and both programs carrying their manifest and a
# version resource with this version and a traditional-Chinese description.
#   windows_zip.sh SOURCE_DIR BUILD_DIR VERSION
set -eu
source_dir="$1"
build="$2"
version="$3"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "$*"; exit 1; }
zip="$out/dist/typekiln-windows-x64.zip"
"$source_dir/scripts/package-windows" "$build" "$zip" >"$out/package.log" 2>&1 ||
  { cat "$out/package.log"; exit 1; }

grep -Eqx '[0-9a-f]{64}  typekiln-windows-x64\.zip' "$zip.sha256" ||
  fail "the .sha256 is not one line of sha256sum's: $(cat "$zip.sha256")"
(cd "$out/dist" && sha256sum --check --status typekiln-windows-x64.zip.sha256) ||
  fail "the .sha256 does not match the zip"

unzip -q "$zip" -d "$out/unzipped"
dir="$out/unzipped/typekiln-windows-x64"
readme="$dir/README.txt"
[ -f "$dir/README.zh-CN.txt" ] || fail "no simplified README beside README.txt"
[ "$(head -c 3 "$readme" | od -A n -t x1 | tr -d ' ')" = efbbbf ] || fail "README.txt has no byte-order mark"
text=$(tr -d '\r' <"$readme")
for said in "certutil -hashfile typekiln-windows-x64.zip SHA256" "typekiln-windows-x64.zip.sha256" \
  'guide\players-guide.zh-TW.html' "README.zh-CN.txt" "解壓縮到任意資料夾"; do
  printf '%s\n' "$text" | grep -qF -- "$said" || fail "README.txt does not say: $said"
done
# Simplified characters, mainland words and the quotes a traditional text
# does not use: what a player in Taiwan would not find on the screen.
for word in 文件夹 文件夾 字体 窗口 运行 運行 默认 默認 命令提示符 以管理员 管理員身份 \
  保存 程序 标楷体 視頻 “ ”; do
  printf '%s\n' "$text" | grep -qF -- "$word" && fail "README.txt says $word, not Taiwan's word"
done

for guide in "$source_dir"/docs/guide/*.md; do
  html="$dir/guide/$(basename "$guide" .md).html"
  [ -f "$html" ] || fail "the zip has no $(basename "$html")"
  grep -q '<meta charset="utf-8">' "$html" || fail "$(basename "$html") does not say it is UTF-8"
  grep -q '^|' "$html" && fail "$(basename "$html") shows a table as raw text"
  for picture in $(grep -o 'src="[^"]*"' "$html" | sed 's/^src="//; s/"$//'); do
    [ -f "$dir/guide/$picture" ] || fail "$(basename "$html") shows $picture, which is not in the zip"
  done
  grep -q '\.md"' "$html" && fail "$(basename "$html") links to Markdown"
done

# The resources as the resource compiler reads them back from each program.
IFS=. read -r major minor patch <<VERSION
$version
VERSION
for program in typekiln typekiln-cli; do
  resources=$(x86_64-w64-mingw32-windres -i "$dir/$program.exe" -O rc) || fail "$program.exe has no resources"
  for line in " FILEVERSION $major, $minor, $patch, 0" '    BLOCK "040404B0"' \
    "      VALUE \"FileVersion\", \"$version\"" '      VALUE "ProductName", "Typekiln"' \
    "      VALUE \"OriginalFilename\", \"$program.exe\"" '    VALUE "Translation", 0x404, 1200' \
    '<requestedExecutionLevel level=""asInvoker""' '<longPathAware' '>UTF-8</activeCodePage>'; do
    printf '%s\n' "$resources" | grep -qF -- "$line" || fail "$program.exe's resources lack: $line"
  done
  printf '%s\n' "$resources" | grep -q 'VALUE "LegalCopyright", .*Typekiln authors' ||
    fail "$program.exe has no copyright"
  # The description, decoded from the compiler's \x escapes: traditional Chinese.
  description=$(printf '%s\n' "$resources" | sed -n 's/.*VALUE "FileDescription", L\?"\(.*\)"$/\1/p' |
    python3 -c 'import re, sys; print(re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m[1], 16)), sys.stdin.read().strip()))')
  printf '%s\n' "$description" | grep -q '字型' || fail "$program.exe's description is not traditional: $description"
  echo "$program.exe: $description $version"
done
echo "$(basename "$zip"): $(cut -c 1-16 "$zip.sha256")…, README.txt in traditional Chinese, guide as HTML"
