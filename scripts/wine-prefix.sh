#!/usr/bin/env bash
# Prepares the wine prefix that the Windows tests run in (WINEPREFIX, made when missing) and
# starts its wineserver, detached from the caller's output so that no test waits for it.
# `scripts/wine-prefix.sh stop` stops the server again.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to the folder of the prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
if [ "${1:-}" = stop ]; then
  wineserver -k >/dev/null 2>&1 || true
  exit 0
fi
if [ ! -f "$WINEPREFIX/.pixolan-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # Wine's own fonts, where the dialogs find "MS Sans Serif" and lay out in its base units.
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$fonts"/ 2>/dev/null || true
  # No window manager under Xvfb: unmanaged windows hide at once; a crash ends the program
  # instead of waiting for its dialog.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1
  wineserver -w
  # The fonts are found by the wine processes of the next server, not of this one.
  wine cmd /c exit >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  touch "$WINEPREFIX/.pixolan-ready"
fi
# Persistent, with every descriptor on /dev/null.
wineserver -p </dev/null >/dev/null 2>&1
