#!/usr/bin/env bash
# Configures the project with CMake's default generator (Unix Makefiles) into a scratch tree and
# compiles the translation catalogues there: the steps that depend on the generator making output
# folders. The product, tests and benchmarks are not built (the Ninja tree builds them).
#
#   bash scripts/check-makefiles.sh [SCRATCH_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="${1:-$ROOT/build-makefiles}"
rm -rf "$DIR"
cmake -S "$ROOT" -B "$DIR" -G "Unix Makefiles" -DNEMRO_BUILD_TESTS=OFF -DNEMRO_BUILD_BENCH=OFF >/dev/null
cmake --build "$DIR" --target nemro_translations
shopt -s nullglob
qms=("$DIR"/src/shell/Translations/*.qm)
if [ ${#qms[@]} -eq 0 ]; then
  echo "check-makefiles: no catalogue compiled in $DIR/src/shell/Translations" >&2
  exit 1
fi
rm -rf "$DIR"
echo "check-makefiles: Unix Makefiles tree configured, ${#qms[@]} catalogues compiled"
