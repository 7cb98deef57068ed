#!/usr/bin/env bash
# cups-test-server.sh start DIR | stop DIR
#
# A private CUPS scheduler for the tests. All of its state lives in DIR (made if missing);
# it listens only on the unix socket DIR/run/cups.sock, so it never meets a system
# scheduler or another test run. "start" prints the value for CUPS_SERVER and returns once
# the scheduler answers and every test queue exists; "stop" ends it.
#
# Test queues (each job lands in a file of its own, DIR/out/<printer>-<job-id>.prn):
#   Q_PDF      PDF sink (scripts/cups/quorbelin-pdf-sink.ppd): stores the PDF as sent;
#              A4 at 600 dpi = 4960 x 7016 pels; the default destination
#   Q_PS       generic PostScript printer (PostScript arrives in the file)
#   Q_LJ       HP LaserJet (PCL)
#   Q_RAW      raw queue: the data arrives as sent
#   Q_M1, Q_M2 PDF sinks, the two members of the class Q_CLASS
#   Q_CLASS    class of Q_M1 and Q_M2
#   Q_STOPPED  PDF sink that is stopped and refuses jobs
# Tests share these queues: find your output by job id or title, never by "the newest file".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 64; }

# shellcheck source=cups/private-cupsd.sh
. "$here/cups/private-cupsd.sh"

if [ "$cmd" = stop ]; then
  [ -d "$dir" ] || exit 0
  private_cupsd_stop "$(cd "$dir" && pwd)"
  exit 0
fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop DIR" >&2; exit 64; }

mkdir -p "$dir"
D=$(cd "$dir" && pwd)
sock="$D/run/cups.sock"
export CUPS_SERVER="$sock"
if ! private_cupsd_running "$D"; then
  private_cupsd_stop "$D"
  private_cupsd_start "$D" 0755 debug
fi
mkdir -p "$D/out"
chmod 0777 "$D/out"  # backends run as user lp when cupsd runs as root

ppd="$here/cups/quorbelin-pdf-sink.ppd"
out="qfile:$D/out"
# Queues are made once; a restart on the same folder finds them again. The two driver
# queues take most of the time (the driver server compiles their PPDs): make them side by side.
pids=()
private_queue_exists Q_PS || { private_lpadmin -p Q_PS -E -v "$out" -m drv:///sample.drv/generic.ppd -o PageSize=A4 -D "PostScript job files" & pids+=($!); }
private_queue_exists Q_LJ || { private_lpadmin -p Q_LJ -E -v "$out" -m drv:///sample.drv/laserjet.ppd -o PageSize=A4 -D "LaserJet job files" & pids+=($!); }
private_queue_exists Q_PDF || private_lpadmin -p Q_PDF -E -v "$out" -P "$ppd" -D "PDF job files" -L "test rack"
private_queue_exists Q_RAW || private_lpadmin -p Q_RAW -E -v "$out" -D "Raw job files"
private_queue_exists Q_M1 || private_lpadmin -p Q_M1 -E -v "$out" -P "$ppd" -D "Class member one"
private_queue_exists Q_M2 || private_lpadmin -p Q_M2 -E -v "$out" -P "$ppd" -D "Class member two"
private_queue_exists Q_STOPPED || private_lpadmin -p Q_STOPPED -E -v "$out" -P "$ppd" -D "Stopped queue"
for p in "${pids[@]}"; do wait "$p"; done
cupsdisable -r "stopped for the tests" Q_STOPPED
cupsreject -r "stopped for the tests" Q_STOPPED
if ! private_queue_exists Q_CLASS; then
  private_lpadmin -p Q_M1 -c Q_CLASS
  private_lpadmin -p Q_M2 -c Q_CLASS
  private_lpadmin -p Q_CLASS -D "Two printers"
fi
# A new class starts disabled and refusing jobs.
cupsenable Q_CLASS
cupsaccept Q_CLASS
private_lpadmin -d Q_PDF
for q in Q_PDF Q_PS Q_LJ Q_RAW Q_M1 Q_M2 Q_STOPPED Q_CLASS; do
  private_queue_exists "$q" || { echo "test queue $q is missing; see $D/log" >&2; exit 1; }
done
echo "$sock"
