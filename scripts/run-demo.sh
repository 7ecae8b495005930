#!/usr/bin/env bash
# Runs the demo from a copy of data/ (it reads its documents from, and writes Log.txt and
# Errors.log to, its working directory). On failure shows the crash report it left.
set -u
build=${1:?usage: run-demo.sh <build dir>}
top=$(cd "$(dirname "$0")/.." && pwd)
run_dir="$build/run"
mkdir -p "$run_dir"
cmake -E copy_directory "$top/data" "$run_dir"
cd "$run_dir" || exit 1
report_lines_before=$( [ -f Errors.log ] && wc -l < Errors.log || echo 0 )
"$build/release/demo/veldmoor"
status=$?
if [ $status -ne 0 ]; then
  echo "veldmoor exited with status $status." >&2
  if [ -f Errors.log ]; then
    echo "Its report ($run_dir/Errors.log):" >&2
    tail -n +"$((report_lines_before + 1))" Errors.log | tr -d '\r' >&2
  fi
  [ -z "${DISPLAY:-}" ] && echo "(No DISPLAY is set: the demo needs an X server.)" >&2
fi
exit $status
