#!/usr/bin/env bash
# The install step of the README (`cmake --install build`), made into a
# temporary prefix instead of /usr/local: the program and its two tools land
# in bin/ and work from there, far from the clone: the demo tool makes a
# company, the program starts on it and ends once idle, the copy tool
# answers with its usage. The build folder's own record of an install into
# /usr/local (install_manifest.txt, which the README's uninstall reads) is
# left as it was.
set -euo pipefail
build="$(cd "${1:-$(dirname "$0")/../../build}" && pwd)"
scratch=$(mktemp -d)
manifesto="$build/install_manifest.txt"
[ -f "$manifesto" ] && cp -p "$manifesto" "$scratch/manifest"
rimetti() {
  if [ -f "$scratch/manifest" ]; then cp -p "$scratch/manifest" "$manifesto"; else rm -f "$manifesto"; fi
  rm -rf "$scratch"
}
trap rimetti EXIT
fallito=0
falla() { echo "FAIL: $*" >&2; fallito=1; }

prefisso="$scratch/usr"
cmake --install "$build" --prefix "$prefisso" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; falla "cmake --install"; exit 1; }
for p in vorkan vorkan-demo vorkan-copia-server; do
  [ -x "$prefisso/bin/$p" ] || falla "$p is not installed in bin/"
done

# The installed programs run as another account would: their own home, a
# working folder that is not the clone.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
mkdir -p "$HOME"
cd "$scratch"
"$prefisso/bin/vorkan-demo" "$scratch/demo" > "$scratch/demo.log" 2>&1 || { cat "$scratch/demo.log" >&2; falla "the installed vorkan-demo makes no company"; }
# VORKAN_BENCH_EXIT_WHEN_IDLE: the program ends once its main window is
# shown with the catalogue and nothing is left to do.
QT_QPA_PLATFORM=offscreen VORKAN_BENCH_EXIT_WHEN_IDLE=1 timeout 60 \
  "$prefisso/bin/vorkan" "I $scratch/demo/VorkanIm.ini" > "$scratch/vorkan.log" 2>&1 ||
  { cat "$scratch/vorkan.log" >&2; falla "the installed vorkan did not start on the demo company and end"; }
esito=0
"$prefisso/bin/vorkan-copia-server" > "$scratch/copia.log" 2>&1 || esito=$?
[ "$esito" -eq 2 ] && grep -q '^Uso: vorkan-copia-server' "$scratch/copia.log" || falla "the installed vorkan-copia-server does not answer with its usage"
exit $fallito
