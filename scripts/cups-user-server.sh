#!/usr/bin/env bash
# cups-user-server.sh
#
# For a desktop without a print system: starts (or finds running) a private CUPS scheduler
# under ~/.local/share/quorbelin/cups with one queue, "Quorbelin_File", the default
# destination, whose jobs land as files in ~/.local/share/quorbelin/printed/
# (Quorbelin_File-<job-id>.prn: the PDF page of image mode, the printer data of device mode).
# Prints the value for CUPS_SERVER. It listens only on its own unix socket, so a system
# scheduler started later is not disturbed. Stop it with:
#   kill "$(cat ~/.local/share/quorbelin/cups/run/cupsd.pid)"
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=cups/private-cupsd.sh
. "$here/cups/private-cupsd.sh"

base="${XDG_DATA_HOME:-$HOME/.local/share}/quorbelin"
D="$base/cups"
printed="$base/printed"
mkdir -p "$D" "$printed"
D=$(cd "$D" && pwd)
printed=$(cd "$printed" && pwd)
export CUPS_SERVER="$D/run/cups.sock"

if ! private_cupsd_running "$D"; then
  private_cupsd_stop "$D"
  # Mode 0700: the backend runs as the scheduler's own user, so it can write into the
  # user's folders even when the scheduler runs as root (whose home lp cannot enter).
  private_cupsd_start "$D" 0700 warn
fi
if ! private_queue_exists Quorbelin_File; then
  private_lpadmin -p Quorbelin_File -E -v "qfile:$printed" -P "$here/cups/quorbelin-pdf-sink.ppd" \
    -D "Quorbelin: print to files in $printed"
  private_lpadmin -d Quorbelin_File
fi
echo "$CUPS_SERVER"
