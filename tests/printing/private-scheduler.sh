#!/usr/bin/env bash
# private-scheduler.sh start DIR [queue NAME DESCRIPTION | class NAME MEMBER | default NAME]...
# private-scheduler.sh stop DIR
#
# A CUPS scheduler of one test's own, for tests that need an exact set of queues. Each
# "queue" is a PDF sink whose jobs land in DIR/out; "class" adds MEMBER to class NAME
# (made enabled and accepting); "default" names the default destination (without it
# there is none). "start" prints the value for CUPS_SERVER.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/cups/private-cupsd.sh
. "$top/scripts/cups/private-cupsd.sh"
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR ..." >&2; exit 64; }
shift 2
if [ "$cmd" = stop ]; then
  [ -d "$dir" ] && private_cupsd_stop "$(cd "$dir" && pwd)"
  exit 0
fi
mkdir -p "$dir"
D=$(cd "$dir" && pwd)
export CUPS_SERVER="$D/run/cups.sock"
private_cupsd_start "$D" 0755 warn
mkdir -p "$D/out"
chmod 0777 "$D/out"
while [ $# -gt 0 ]; do
  case $1 in
    queue) private_lpadmin -p "$2" -E -v "qfile:$D/out" -P "$top/scripts/cups/quorbelin-pdf-sink.ppd" -D "$3"; shift 3 ;;
    class) private_lpadmin -p "$3" -c "$2"; cupsenable "$2"; cupsaccept "$2"; shift 3 ;;
    default) private_lpadmin -d "$2"; shift 2 ;;
    *) echo "unknown word $1" >&2; exit 64 ;;
  esac
done
echo "$CUPS_SERVER"
