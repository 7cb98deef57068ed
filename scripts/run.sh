#!/usr/bin/env bash
# Installs what is missing, builds Quorbelin and starts it.  When no CUPS scheduler
# answers, a private one is started with one queue, "Quorbelin_File", whose jobs land
# as files in ~/.local/share/quorbelin/printed/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
bash scripts/build.sh default
if ! lpstat -r 2>/dev/null | grep -qx "scheduler is running"; then
  if [ -f scripts/cups-user-server.sh ]; then
    CUPS_SERVER=$(bash scripts/cups-user-server.sh)
    export CUPS_SERVER
  fi
fi
exec "$top/build/app/quorbelin" "$@"
