#!/usr/bin/env bash
# scripts/run on a machine without a graphical session says so in one line
# and stops before anything is installed or built; with a display (or a Qt
# platform chosen) it goes on as before. scripts/run runs from a copy of the
# clone's scripts/ in a scratch folder whose installer, configuration, build,
# demo tool and program are stand-ins that only note that they ran: nothing
# is installed or built.
set -euo pipefail
src="$(cd "${1:-$(dirname "$0")/../..}" && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fallito=0
falla() { echo "FAIL: $*" >&2; fallito=1; }

clone="$scratch/clone"
mkdir -p "$clone/scripts" "$clone/build/app" "$clone/build/tools" "$scratch/demo"
cp "$src/scripts/run" "$clone/scripts/run"
passi="$scratch/passi"
for finto in scripts/install-deps scripts/configure scripts/build build/tools/vorkan-demo build/app/vorkan; do
  printf '#!/bin/sh\necho %s >> "%s"\n' "$finto" "$passi" > "$clone/$finto"
  chmod +x "$clone/$finto"
done
touch "$scratch/demo/VorkanIm.ini"

# Each case: the environment's display variables, then what must happen.
while IFS='|' read -r caso ambiente atteso; do
  rm -f "$passi"
  esito=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM VORKAN_DEMO="$scratch/demo" $ambiente \
    "$clone/scripts/run" > "$scratch/uscita" 2>&1 || esito=$?
  fatti=""
  [ -f "$passi" ] && fatti=$(tr '\n' ' ' < "$passi")
  if [ "$atteso" = ferma ]; then
    [ "$esito" -ne 0 ] || falla "$caso: scripts/run ended with 0"
    [ "$(wc -l < "$scratch/uscita")" -eq 1 ] || falla "$caso: not one line: $(cat "$scratch/uscita")"
    grep -q '^scripts/run: no graphical session' "$scratch/uscita" || falla "$caso: the line does not say it: $(cat "$scratch/uscita")"
    [ -z "$fatti" ] || falla "$caso: ran $fatti"
  else
    [ "$esito" -eq 0 ] || falla "$caso: scripts/run ended with $esito: $(cat "$scratch/uscita")"
    [ "$fatti" = "scripts/install-deps scripts/configure scripts/build build/app/vorkan " ] || falla "$caso: ran $fatti"
    grep -q 'graphical' "$scratch/uscita" && falla "$caso: told of no graphical session"
  fi
done <<'CASI'
no display at all||ferma
an X display|DISPLAY=:0|avanti
a Wayland display|WAYLAND_DISPLAY=wayland-0|avanti
a Qt platform chosen|QT_QPA_PLATFORM=offscreen|avanti
CASI
exit $fallito
