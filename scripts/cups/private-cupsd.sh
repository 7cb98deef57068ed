# Sourced by cups-test-server.sh and cups-user-server.sh: starting and stopping a private
# CUPS scheduler whose whole state lives in one folder and which listens only on its own
# unix socket (FOLDER/run/cups.sock), so it never meets a system scheduler.

# private_cupsd_answers SOCKET: true when the scheduler on SOCKET answers
# (lpstat -r exits 0 either way: its text tells).
private_cupsd_answers() {
  CUPS_SERVER=$1 lpstat -r 2>/dev/null | grep -qx "scheduler is running"
}

# private_cupsd_running FOLDER: its pid file names a live process and the socket answers
private_cupsd_running() {
  [ -s "$1/run/cupsd.pid" ] && kill -0 "$(cat "$1/run/cupsd.pid")" 2>/dev/null &&
    private_cupsd_answers "$1/run/cups.sock"
}

# private_cupsd_stop FOLDER
private_cupsd_stop() {
  local D=$1 pid i
  [ -s "$D/run/cupsd.pid" ] || return 0
  pid=$(cat "$D/run/cupsd.pid")
  kill -TERM "$pid" 2>/dev/null || { rm -f "$D/run/cupsd.pid"; return 0; }
  # cupsd removes its pid file on the way out; its zombie may linger until it is reaped.
  for i in $(seq 1 100); do
    [ -e "$D/run/cupsd.pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || { rm -f "$D/run/cupsd.pid"; return 0; }
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$D/run/cupsd.pid" "$D/run/cups.sock"
}

# private_cupsd_start FOLDER BACKEND_MODE LOGLEVEL
# Writes the configuration, installs the qfile backend (mode BACKEND_MODE: 0755 runs it as
# user lp under a root scheduler, 0700 as the scheduler's own user) and starts cupsd.
# Returns once it answers.
private_cupsd_start() {
  local D=$1 mode=$2 level=$3 sub b i
  local scripts
  scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  mkdir -p "$D/etc/ppd" "$D/etc/ssl" "$D/cache" "$D/run" "$D/spool/tmp" "$D/log" "$D/lib/backend"
  # Filters and backends run as user lp when cupsd runs as root: they must reach the folder.
  chmod 0755 "$D" "$D/lib" "$D/lib/backend"
  # Private ServerBin: the system's filters, helpers and backends, plus "qfile".
  for sub in cgi-bin daemon driver filter monitor notifier; do
    [ -e "$D/lib/$sub" ] || ln -s "/usr/lib/cups/$sub" "$D/lib/$sub"
  done
  for b in /usr/lib/cups/backend/*; do
    [ -e "$D/lib/backend/${b##*/}" ] || ln -s "$b" "$D/lib/backend/${b##*/}"
  done
  install -m "$mode" "$scripts/qfile-backend.sh" "$D/lib/backend/qfile"
  cat > "$D/etc/cups-files.conf" <<EOT
ServerRoot $D/etc
ServerBin $D/lib
CacheDir $D/cache
StateDir $D/run
RequestRoot $D/spool
TempDir $D/spool/tmp
ServerKeychain $D/etc/ssl
AccessLog $D/log/access_log
ErrorLog $D/log/error_log
PageLog $D/log/page_log
SystemGroup root
FileDevice No
EOT
  cat > "$D/etc/cupsd.conf" <<EOT
LogLevel $level
MaxLogSize 0
Listen $D/run/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DirtyCleanInterval 0
PreserveJobHistory Yes
PreserveJobFiles No
MaxJobs 0
ErrorPolicy abort-job
JobKillDelay 2
DefaultAuthType Basic
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOT
  # Without -f cupsd forks; the parent returns once the scheduler is ready.
  if ! cupsd -c "$D/etc/cupsd.conf" -s "$D/etc/cups-files.conf" >"$D/log/cupsd.out" 2>&1; then
    echo "cupsd failed to start; see $D/log" >&2
    cat "$D/log/cupsd.out" >&2
    return 1
  fi
  i=0
  until private_cupsd_answers "$D/run/cups.sock"; do
    i=$((i+1))
    [ $i -le 200 ] || { echo "cupsd not answering; see $D/log" >&2; return 1; }
    sleep 0.05
  done
}

# private_lpadmin ARGS...: lpadmin with CUPS 2.4's deprecation notices dropped, exit status kept
private_lpadmin() {
  local out rc=0
  out=$(lpadmin "$@" 2>&1) || rc=$?
  [ -z "$out" ] || printf '%s\n' "$out" | grep -v 'are deprecated and will stop working' >&2 || true
  return $rc
}

# private_queue_exists NAME
private_queue_exists() {
  lpstat -p "$1" >/dev/null 2>&1
}
