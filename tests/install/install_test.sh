#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs from there; checks
# the menu entry, the icons, the man pages, the bash completion and the documents; builds the
# two .deb and reads their contents and dependencies, and runs lintian on them when it is there.
set -u
build="$1"
example="$2"
version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
for f in bin/pixolan bin/pixolan-gui share/applications/pixolan.desktop \
    share/icons/hicolor/16x16/apps/pixolan.png share/icons/hicolor/32x32/apps/pixolan.png \
    share/doc/pixolan/README.md share/doc/pixolan/copyright share/doc/pixolan/changelog.gz \
    share/doc/pixolan/packed.md share/doc/pixolan/sgb-border.md share/doc/pixolan-gui/copyright \
    share/man/man1/pixolan.1.gz share/man/man1/pixolan-gui.1.gz \
    share/bash-completion/completions/pixolan; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/pixolan.desktop" || fail "desktop entry"

# The man page: its sections, and every flag of --help-all (so that it cannot fall behind).
page="$(gzip -dc "$prefix/share/man/man1/pixolan.1.gz")"
text="$(MANWIDTH=200 man -l "$prefix/share/man/man1/pixolan.1.gz" 2>/dev/null)"
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS FILES "EXIT STATUS" ENVIRONMENT \
    EXAMPLES "SEE ALSO"; do
  grep -q "^\.SH \"\?$section\"\?$" <<<"$page" || fail "the man page has no $section"
done
grep -q "$version" <<<"$text" || fail "the man page does not give the version"
flags="$("$build/pixolan" --help-all | sed -nE 's/^ +(-[A-Za-z],)?(--[A-Za-z0-9-]+).*/\1 \2/p' |
  tr ', ' '\n\n' | sort -u)"
[ -n "$flags" ] || fail "no flags read from --help-all"
# The item lines of OPTIONS: each flag has an item of its own there.
items="$(awk '/^\.SH OPTIONS/ { on = 1 } /^\.SH FILES/ { on = 0 } on && tp { print } { tp = /^\.TP/ }' \
  <<<"$page" | sed 's/\\-/-/g')"
for flag in $flags; do
  grep -qE -- "(^|[ \"])$flag([ \",]|$)" <<<"$items" || fail "the man page's OPTIONS lack $flag"
done
gui_text="$(man -l "$prefix/share/man/man1/pixolan-gui.1.gz" 2>/dev/null)"
for flag in --screenshot --click --wav --version; do
  grep -q -- "$flag" <<<"$gui_text" || fail "pixolan-gui(1) lacks $flag"
done

# The bash completion completes the commands, a command's flags and the values of --syntax.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  completed="$(PATH="$prefix/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_line() {
      COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
      _pixolan; echo "${COMPREPLY[*]}"
    }
    complete_line pixolan ""
    complete_line pixolan export --compact-
    complete_line pixolan -q export --syntax ""' _ "$prefix/share/bash-completion/completions/pixolan")"
  [ "$(sed -n 1p <<<"$completed")" = "scan optimize export preview import fitterize gui" ] ||
    fail "the commands complete as: $(sed -n 1p <<<"$completed")"
  [ "$(sed -n 2p <<<"$completed")" = "--compact-tileset --compact-maps" ] ||
    fail "export's flags complete as: $(sed -n 2p <<<"$completed")"
  [ "$(sed -n 3p <<<"$completed")" = "isas rgbds c" ] ||
    fail "--syntax completes as: $(sed -n 3p <<<"$completed")"
else
  fail "bash-completion is not installed (scripts/setup.sh installs it)"
fi

# From the prefix alone: no build tree on PATH, run from elsewhere.
cp -r "$example" "$work/demo"
cd "$work"
got="$(env PATH="$prefix/bin:/usr/bin:/bin" pixolan --version)"
case "$got" in "pixolan $version "*) ;; *) fail "pixolan --version said: $got" ;; esac
env PATH="$prefix/bin:/usr/bin:/bin" pixolan scan demo >/dev/null || fail "installed pixolan scan"
# pixolan gui finds the installed window beside it.
env -u DISPLAY -u WAYLAND_DISPLAY PATH="/usr/bin:/bin" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/pixolan" gui --screenshot "$work/w.png" demo 2>/dev/null || fail "installed pixolan gui"
[ -s "$work/w.png" ] || fail "no screenshot from the installed window"

# The packages: pixolan without Qt, pixolan-gui with it and with pixolan.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null 2>&1) || fail "cpack"
cli="$work/deb/pixolan_${version}_amd64.deb"
gui="$work/deb/pixolan-gui_${version}_amd64.deb"
contains() { dpkg-deb -c "$1" | awk '{print $6}' | grep -qx "$2"; }
if [ -f "$cli" ] && [ -f "$gui" ]; then
  for f in ./usr/bin/pixolan ./usr/share/man/man1/pixolan.1.gz ./usr/share/doc/pixolan/copyright \
      ./usr/share/bash-completion/completions/pixolan; do
    contains "$cli" "$f" || fail "pixolan's .deb lacks $f"
  done
  for f in ./usr/bin/pixolan-gui ./usr/share/applications/pixolan.desktop \
      ./usr/share/man/man1/pixolan-gui.1.gz ./usr/share/doc/pixolan-gui/copyright; do
    contains "$gui" "$f" || fail "pixolan-gui's .deb lacks $f"
  done
  ! contains "$cli" ./usr/bin/pixolan-gui || fail "pixolan's .deb holds the window"
  depends="$(dpkg-deb -f "$cli" Depends)"
  ! grep -qi "qt" <<<"$depends" || fail "pixolan depends on Qt: $depends"
  grep -q "libpng16-16" <<<"$depends" || fail "pixolan does not depend on libpng: $depends"
  grep -q "sdcc" <<<"$(dpkg-deb -f "$cli" Suggests)" || fail "pixolan does not suggest sdcc"
  # What the command line needs at run time, unpacked as apt would: no Qt library.
  dpkg-deb -x "$cli" "$work/root"
  ! ldd "$work/root/usr/bin/pixolan" | grep -qi "qt" || fail "pixolan loads Qt"
  "$work/root/usr/bin/pixolan" scan demo >/dev/null || fail "the unpacked pixolan does not run"
  gui_depends="$(dpkg-deb -f "$gui" Depends)"
  grep -q "pixolan (= $version)" <<<"$gui_depends" || fail "pixolan-gui does not need pixolan"
  grep -q "libqt6widgets6" <<<"$gui_depends" || fail "pixolan-gui does not need Qt 6"
  if command -v lintian >/dev/null; then
    said="$(lintian "$cli" "$gui" 2>&1 | grep -v "running with root privileges")"
    [ -z "$said" ] || fail "lintian: $said"
  fi
else
  fail "no $cli or $gui"
fi
[ "$failed" = 0 ] && echo "installed and packaged"
exit "$failed"
