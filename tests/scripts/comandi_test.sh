#!/usr/bin/env bash
# The two commands in either order share one build folder: scripts/run's
# configuration turns tests and benchmarks off there, and scripts/test's
# configuration, run after it, must bring back every test program and
# benchmark it promises (and the other way round, the program stays built).
# Configuring a scratch folder is enough to show the options; nothing is built.
set -euo pipefail
src="$(cd "${1:-$(dirname "$0")/../..}" && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dir="$scratch/build"
fallito=0
falla() { echo "FAIL: $*" >&2; fallito=1; }

# The two commands configure through these two calls.
grep -q 'scripts/configure app build' "$src/scripts/run" || falla "scripts/run does not configure through scripts/configure app"
grep -q 'scripts/configure all build' "$src/scripts/test" || falla "scripts/test does not configure through scripts/configure all"
grep -q -- '--no-tests=error' "$src/scripts/test" || falla "scripts/test lets ctest pass with no tests"

# What scripts/test promises: every test program of tests/ and every benchmark of bench/.
mapfile -t test_programmi < <(grep -rhoE 'vorkan_test\([A-Za-z0-9_]+' "$src/tests" --include=CMakeLists.txt | sed 's/.*(//' | sort -u)
mapfile -t benchmark < <(grep -hoE 'add_executable\([A-Za-z0-9_]+' "$src/bench/CMakeLists.txt" | sed 's/.*(//' | sort -u)
[ ${#test_programmi[@]} -gt 0 ] && [ ${#benchmark[@]} -gt 0 ] || falla "no test program or benchmark declared"

configura() {  # mode: configures the scratch folder as the command of that mode does
  "$src/scripts/configure" "$1" "$dir" > "$scratch/configure-$1.log" 2>&1 || { cat "$scratch/configure-$1.log" >&2; falla "configure $1"; exit 1; }
  obiettivi=$(cmake --build "$dir" -- -t targets all 2>/dev/null | sed 's/:.*//')
}
presente() { grep -qx "$1" <<<"$obiettivi"; }

for ordine in "app all" "all app all"; do
  for modo in $ordine; do configura "$modo"; done
  for t in "${test_programmi[@]}" "${benchmark[@]}"; do
    presente "$t" || falla "after '$ordine' the build folder does not build $t"
  done
  presente vorkan || falla "after '$ordine' the build folder does not build the program"
done

# And scripts/run's configuration after scripts/test's still builds the
# program and the demo tool, without the tests.
configura app
presente vorkan && presente vorkan-demo || falla "scripts/run's configuration does not build the program"
presente print_tests && falla "scripts/run's configuration builds the tests"
# Nor does ctest there find the tests an earlier configuration registered
# (they would run stale programs); scripts/test's configuration lists them again.
nessun_test() { ctest --test-dir "$dir" -N 2>/dev/null | grep -q '^Total Tests: 0$'; }
nessun_test || falla "ctest still lists tests after scripts/run's configuration"
configura all
nessun_test && falla "ctest lists no test after scripts/test's configuration"
exit $fallito
