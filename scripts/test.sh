#!/usr/bin/env bash
# Installs what is missing, builds, starts the services the tests need (a virtual X
# display and a private CUPS scheduler with file-backed queues) and runs every test,
# then the concurrency tests again under ThreadSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
bash scripts/build.sh default

work=$(mktemp -d /tmp/quorbelin-test.XXXXXX)
chmod 0755 "$work"
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -x scripts/cups-test-server.sh ] && bash scripts/cups-test-server.sh stop "$work/cups" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, so tests never touch the user's session.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { disp=":$n"; break; }
done
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do xdpyinfo -display "$disp" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY="$disp"

if [ -f scripts/cups-test-server.sh ]; then
  CUPS_SERVER=$(bash scripts/cups-test-server.sh start "$work/cups")
  export CUPS_SERVER
  export QUORBELIN_TEST_CUPS_DIR="$work/cups"
fi
export QUORBELIN_TEST_WORK="$work"
export HOME_FOR_TESTS="$work/home"

ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300

# Concurrency code again under ThreadSanitizer.
bash scripts/build.sh tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L concurrency --timeout 600 --no-tests=ignore
