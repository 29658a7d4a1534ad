#!/bin/bash
# check_install.sh CMAKE BUILD SOURCE APP_ID BINDIR "SIZES": installs BUILD into a temporary
# prefix and checks the tree. Prints one line per problem; exit status 1 when there is any.
set -uo pipefail
cmake=$1 build=$2 source=$3 id=$4 bindir=$5 sizes=${6//;/ }
export LC_ALL=C.UTF-8 PATH  # bash's own default PATH, when none was given, for the tools
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
problems=0
fail() {
  echo "FAIL: $*"
  problems=$((problems + 1))
}

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

# Exactly these files, nothing missing and nothing stray.
{
  echo "$bindir/kvadrello"
  echo "$bindir/kvadrello-figures"
  echo "share/applications/$id.desktop"
  echo "share/metainfo/$id.metainfo.xml"
  for size in $sizes; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
  echo "share/man/man6/kvadrello.6.gz"
  echo "share/man/man1/kvadrello-figures.1.gz"
  # Each page written in Russian too; the game's own must be.
  echo "share/man/ru/man6/kvadrello.6.gz"
  for page in "$source"/packaging/ru/*.in; do
    page=$(basename "$page" .in)
    [ "$page" = kvadrello.6 ] || echo "share/man/ru/man${page##*.}/$page.gz"
  done
  echo "share/doc/kvadrello/README.md"
  echo "share/doc/kvadrello/README-figures.md"
  echo "share/doc/kvadrello/copyright"
  echo "share/doc/kvadrello/changelog.gz"
} | sort >"$work/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/found"
diff "$work/expected" "$work/found" >"$work/diff" || fail "installed files differ: $(cat "$work/diff")"
for program in kvadrello kvadrello-figures; do
  [ -x "$prefix/$bindir/$program" ] || fail "$program is not executable"
done

entry=$prefix/share/applications/$id.desktop
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx "Exec=$prefix/$bindir/kvadrello" "$entry" || fail "Exec does not name the installed game"
grep -qx "Icon=$id" "$entry" || fail "Icon is not $id"
grep -q "^Categories=.*Game;LogicGame;" "$entry" || fail "Categories lack Game;LogicGame;"
# Every key a desktop shows to the user, in English and in Russian.
for key in Name GenericName Comment Keywords; do
  grep -q "^$key=." "$entry" || fail "the desktop entry has no $key"
  grep -q "^$key\[ru\]=." "$entry" || fail "the desktop entry has no $key[ru]"
done

meta=$prefix/share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net --strict "$meta" 2>&1) || fail "appstreamcli validate: $out"
out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || fail "appstreamcli validate-tree: $out"
# Every element a software centre shows, in English and in Russian.
for tag in name summary p caption keyword; do
  english=$(grep -c "<$tag>" "$meta") russian=$(grep -c "<$tag xml:lang=\"ru\">" "$meta")
  [ "$english" -gt 0 ] && [ "$english" = "$russian" ] ||
    fail "the metainfo has $english <$tag> in English and $russian in Russian"
done
shots=$(grep -o '<image>[^<]*</image>' "$meta" | sed 's|</image>||; s|.*/||')
[ -n "$shots" ] || fail "the metainfo has no screenshots"
for shot in $shots; do
  [ -f "$source/docs/$shot" ] || fail "screenshot $shot is not in docs/"
done

# Each icon is a PNG of the size its folder says.
for size in $sizes; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || continue
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
  w=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) h=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon is ${w}x$h"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
done

# The manual pages, compressed, format without a warning (the input's encoding as man
# finds it: -k) and name their program, in the NAME section of their language.
pages=$(cd "$prefix/share/man" && find . -name '*.gz' | sed 's|^\./||; s|\.gz$||' | sort)
for page in $pages; do
  file=$work/$(echo "$page" | tr / -)
  gzip -dc "$prefix/share/man/$page.gz" >"$file" || fail "$page.gz is not gzip"
  out=$(groff -k -man -Tutf8 -ww -z "$file" 2>&1) || fail "groff $page failed"
  [ -z "$out" ] || fail "groff $page: $out"
  name=$(basename "$page")
  grep -q "^\.TH ${name%.*} ${name##*.} " <(sed 's/^\.TH \([^ ]*\)/.TH \L\1/' "$file") ||
    fail "$page: .TH does not name ${name%.*} in section ${name##*.}"
  case $page in ru/*) heading=ИМЯ ;; *) heading=NAME ;; esac
  [ "$(sed -n "/^\.SH $heading\$/{n;s/ .*//;p;q}" "$file")" = "${name%.*}" ] ||
    fail "$page: no .SH $heading line naming ${name%.*}"
  case $page in
    ru/*) grep -q '^.SH ОПИСАНИЕ$' "$file" || fail "$page is not written in Russian" ;;
  esac
done
# The pages tell how the game and the tool choose their language.
for page in man6/kvadrello.6 ru/man6/kvadrello.6 man1/kvadrello-figures.1 ru/man1/kvadrello-figures.1; do
  file=$work/$(echo "$page" | tr / -)
  for word in '\\-\\-lang' LANGUAGE LC_ALL LC_MESSAGES LANG; do
    grep -q -- "$word" "$file" || fail "$page does not document $word"
  done
done
gzip -t "$prefix/share/doc/kvadrello/changelog.gz" || fail "changelog.gz is not gzip"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$prefix/share/doc/kvadrello/copyright" || fail "the copyright file is not machine-readable"

# The installed game keeps its database in the user's data folder, made private, with the
# classics; the tool beside it finds the same folder.
home=$work/home
out=$(cd / && env -i HOME="$home" "$prefix/$bindir/kvadrello" 2>/dev/null)
[ "$out" = "Невозможно проинициализировать VGA-графику" ] || fail "the installed game printed: $out"
data=$home/.local/share/kvadrello
[ -f "$data/PLAYERS.KDB" ] || fail "no database in $data"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data has mode $(stat -c %a "$data")"
[ -e "$prefix/$bindir/PLAYERS.KDB" ] && fail "a database beside the installed game"
out=$(env -i HOME="$home" "$prefix/$bindir/kvadrello-figures" --lang en list 5 2>&1) ||
  fail "the installed tool cannot list: $out"
grep -q "author Классика" <<<"$out" || fail "no classic figures of five pieces: $out"
env -i LC_ALL=en_US.UTF-8 HOME="$home" "$prefix/$bindir/kvadrello" --help |
  grep -qx "Database folder: $data (.*)" || fail "kvadrello --help does not name $data"
env -i HOME="$home" "$prefix/$bindir/kvadrello" --help | grep -qx "Папка базы данных: $data (.*)" ||
  fail "kvadrello --help without a locale does not name $data in Russian"

# Staged for a package: the files under DESTDIR, the desktop entry naming the final place.
DESTDIR=$work/stage "$cmake" --install "$build" --prefix /usr >"$work/stage.log" 2>&1 ||
  fail "cmake --install with DESTDIR: $(cat "$work/stage.log")"
grep -qx "Exec=/usr/$bindir/kvadrello" "$work/stage/usr/share/applications/$id.desktop" ||
  fail "the staged desktop entry does not name /usr/$bindir/kvadrello"

[ "$problems" -eq 0 ] && echo "ok: the installed tree in $bindir and share/"
[ "$problems" -eq 0 ]
