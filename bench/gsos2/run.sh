#!/usr/bin/env bash
# Device mode through gsos2.exe against gs writing the same device to a file.
#   bench/gsos2/run.sh [BUILD_DIR] [RUNS]
# Uses the scheduler named by CUPS_SERVER (its raw queue Q_RAW), else the project's
# private test scheduler, started for the run with two settings of an ordinary
# installation: LogLevel warn and the default DirtyCleanInterval. The test set-up logs at
# debug level and rewrites its whole job history at every job change, which makes each
# request several milliseconds slower; GSOS2_BENCH_TEST_SETTINGS=1 keeps them.
# Prints medians, first quartiles and their ratios per device.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
runs=${2:-11}
gsos2="$build/platform/gsos2/gsos2.exe"
[ -x "$gsos2" ] || { echo "no $gsos2: build the target gsos2.exe first" >&2; exit 1; }

work=$(mktemp -d /tmp/gsos2-bench.XXXXXX)
chmod 0755 "$work"
started=""
cleanup() {
  [ -z "$started" ] || bash "$top/scripts/cups-test-server.sh" stop "$work/cups" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${CUPS_SERVER:-}" ]; then
  CUPS_SERVER=$(bash "$top/scripts/cups-test-server.sh" start "$work/cups")
  started=yes
  if [ -z "${GSOS2_BENCH_TEST_SETTINGS:-}" ]; then
    bash "$top/scripts/cups-test-server.sh" stop "$work/cups"
    sed -i -e "s/^LogLevel .*/LogLevel warn/" -e "/^DirtyCleanInterval /d" "$work/cups/etc/cupsd.conf"
    cupsd -c "$work/cups/etc/cupsd.conf" -s "$work/cups/etc/cups-files.conf"
    for _ in $(seq 1 100); do
      CUPS_SERVER=$CUPS_SERVER lpstat -r 2>/dev/null | grep -qx "scheduler is running" && break
      sleep 0.05
    done
  fi
fi
export CUPS_SERVER
queue=${GSOS2_BENCH_QUEUE:-Q_RAW}

# The prefix: C:\DESKTOP\bench.pdf, five A4 pages of 60 lines of text and a frame each.
export QUORBELIN_PREFIX="$work/drive_c" HOME="$work/home"
unset QUORBELIN_GS LPDEST PRINTER
mkdir -p "$QUORBELIN_PREFIX/DESKTOP" "$HOME"
{
  echo "/Times-Roman findfont 11 scalefont setfont"
  for p in 1 2 3 4 5; do
    echo "40 40 515 762 rectstroke"
    for l in $(seq 1 60); do
      echo "56 $((790 - l * 12)) moveto (Page $p line $l: The quick brown fox jumps over the lazy dog 0123456789.) show"
    done
    echo "showpage"
  done
} > "$work/bench.ps"
gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=a4 -sOutputFile="$QUORBELIN_PREFIX/DESKTOP/bench.pdf" "$work/bench.ps"
pdf="$QUORBELIN_PREFIX/DESKTOP/bench.pdf"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
quartile() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+3)/4)]}'; }
# The queue's backend works on after gsos2 has handed the job over; let it finish
# outside the timed stretch so it does not weigh on the next run.
idle() { for _ in $(seq 1 200); do [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && return; sleep 0.01; done; }

run_gs() {  # the same options the stand-in gives gs, the output to a file instead
  gs -dSAFER -sstdout=%stderr -dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS \
     -sFONTPATH="$QUORBELIN_PREFIX/PSFONTS" -sOutputFile="$work/out.prn" -sDEVICE="$1" "$pdf" 2>/dev/null
}
run_gsos2() {
  "$gsos2" "-dBATCH -dNOPAUSE -dSafer -dNOPLATFONTS -sFONTPATH=C:\\PSFONTS -sOutputFile=\\\\spool\\$queue -sDEVICE=$1 C:\\DESKTOP\\bench.pdf" 2>/dev/null
}
timed() { local t0 t1; t0=$(now); "$@"; t1=$(now); echo $(( (t1 - t0) / 1000 )); }

echo "$runs runs each, interleaved; times in ms"
printf '%-10s %10s %10s %8s   %10s %10s %8s %10s\n' device "gs median" "gsos2 med" ratio "gs 1st q" "gsos2 1q" ratio bytes
for dev in ljet4 pxlmono deskjet pswrite; do
  hostdev=$dev; [ "$dev" = pswrite ] && hostdev=ps2write
  : > "$work/t_gs"; : > "$work/t_q"
  for i in $(seq 1 "$runs"); do
    if [ $((i % 2)) = 0 ]; then
      timed run_gs "$hostdev" >> "$work/t_gs"; timed run_gsos2 "$dev" >> "$work/t_q"
    else
      timed run_gsos2 "$dev" >> "$work/t_q"; timed run_gs "$hostdev" >> "$work/t_gs"
    fi
    idle
  done
  awk -v d="$dev" -v gm="$(median < "$work/t_gs")" -v qm="$(median < "$work/t_q")" \
      -v gl="$(quartile < "$work/t_gs")" -v ql="$(quartile < "$work/t_q")" -v b="$(stat -c %s "$work/out.prn")" \
    'BEGIN { printf "%-10s %10.1f %10.1f %8.3f   %10.1f %10.1f %8.3f %10d\n", d, gm/1000, qm/1000, qm/gm, gl/1000, ql/1000, ql/gl, b }'
done
