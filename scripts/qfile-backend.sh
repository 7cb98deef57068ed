#!/bin/sh
# CUPS backend "qfile": writes each job into a file of its own in the folder named by the
# device URI, so that parallel tests never read each other's output:
#   qfile:/some/dir  ->  /some/dir/<printer>-<job-id>.prn
# The file is written under a dot-name first and renamed when complete, so a file that
# exists is whole. Installed by cups-test-server.sh and cups-user-server.sh.
if [ $# -eq 0 ]; then
  echo 'direct qfile "Unknown" "Job files in a directory"'
  exit 0
fi
if [ $# -lt 5 ] || [ $# -gt 6 ]; then
  echo "Usage: qfile job-id user title copies options [file]" >&2
  exit 1
fi
dir=${DEVICE_URI#qfile:}
dir=/${dir#"${dir%%[!/]*}"}      # qfile:/x, qfile:///x -> /x
final="$dir/${PRINTER:-printer}-$1.prn"
tmp="$dir/.${PRINTER:-printer}-$1.part"
if [ $# -eq 6 ]; then cat -- "$6" > "$tmp" || exit 1
else cat > "$tmp" || exit 1; fi
mv -f -- "$tmp" "$final" || exit 1
echo "INFO: wrote $final" >&2
exit 0
