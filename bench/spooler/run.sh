#!/usr/bin/env bash
# Image-mode printing through the spooler against Ghostscript's render alone.
#   bench/spooler/run.sh [RUNS]
# Builds bench/spooler on its own (in build-bench-spooler/ of the project, or in the folder
# that SPOOLER_BENCH_BUILD names), starts the
# project's private test scheduler, makes a 10-page A4 text PDF and runs:
#   - 10 pages at 250 dpi: Ghostscript alone, Ghostscript plus our page composition and
#     submission (and the plain cairo way for comparison), bytes per page against PNG;
#   - the peak memory while one 400 dpi page is printed;
#   - the compression settings of one 250 dpi page.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
build="${SPOOLER_BENCH_BUILD:-$top/build-bench-spooler}"
cmake -S "$top/bench/spooler" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target spooler_bench >/dev/null
bench="$build/spooler_bench"

work=$(mktemp -d /tmp/spooler-bench.XXXXXX)
chmod 0755 "$work"
cleanup() {
  bash "$top/scripts/cups-test-server.sh" stop "$work/cups" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export CUPS_SERVER
CUPS_SERVER=$(bash "$top/scripts/cups-test-server.sh" start "$work/cups")
export HOME="$work/home"
unset LPDEST PRINTER
mkdir -p "$HOME" "$work/pages"

{
  echo "/Times-Roman findfont 11 scalefont setfont"
  for p in $(seq 1 10); do
    echo "40 40 515 762 rectstroke"
    for l in $(seq 1 60); do
      echo "56 $((790 - l * 12)) moveto (Page $p line $l: The quick brown fox jumps over the lazy dog 0123456789.) show"
    done
    echo "showpage"
  done
} > "$work/ten.ps"
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=a4 -sOutputFile="$work/ten.pdf" "$work/ten.ps"

echo "== image mode, Q_PDF (A4 at 600 dpi)"
"$bench" image "$work/ten.pdf" Q_PDF "$work/cups/out" "$runs" "$work/pages"

echo "== peak memory at 400 dpi"
gs -q -dBATCH -dNOPAUSE -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=bmp16m -r400x400 -dTextAlphaBits=2 \
  -dGraphicsAlphaBits=4 -sOutputFile="$work/p400.bmp" "$work/ten.pdf"
"$bench" peak "$work/p400.bmp" Q_PDF

echo "== compression settings, one 250 dpi page"
gs -q -dBATCH -dNOPAUSE -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=bmp16m -r250x250 -dTextAlphaBits=2 \
  -dGraphicsAlphaBits=4 -sOutputFile="$work/p250.bmp" "$work/ten.pdf"
"$bench" variants "$work/p250.bmp"

echo "== one 250 dpi page, step by step"
"$bench" steps "$work/p250.bmp" Q_PDF
