#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs from there; checks
# the menu entry, the icons, the man page and the documents; builds the .deb and reads its
# contents and dependencies.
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
    share/doc/pixolan/README.md share/doc/pixolan/LICENSE share/man/man1/pixolan.1; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/pixolan.desktop" || fail "desktop entry"
grep -q "same.\{0,2\}palette.\{0,2\}redundancy" "$prefix/share/man/man1/pixolan.1" || fail "man page lacks the flags"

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

# The package.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null 2>&1) || fail "cpack"
deb="$work/deb/pixolan_${version}_amd64.deb"
if [ -f "$deb" ]; then
  contents="$(dpkg-deb -c "$deb")"
  for f in ./usr/bin/pixolan ./usr/bin/pixolan-gui ./usr/share/applications/pixolan.desktop \
      ./usr/share/man/man1/pixolan.1; do
    grep -q " $f\$" <<<"$contents" || grep -q " $f " <<<"$contents" || fail "the .deb lacks $f"
  done
  depends="$(dpkg-deb -f "$deb" Depends)"
  grep -q "libqt6widgets6" <<<"$depends" || fail "the .deb does not depend on Qt 6: $depends"
  grep -q "libstdc++6" <<<"$depends" || fail "the .deb does not depend on libstdc++: $depends"
else
  fail "no $deb"
fi
[ "$failed" = 0 ] && echo "installed and packaged"
exit "$failed"
