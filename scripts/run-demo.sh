#!/usr/bin/env bash
# Runs the demo from a copy of data/ (it reads its documents from, and writes Log.txt and
# Errors.log to, its working directory). Without a display it runs the demo on a private Xvfb
# for a moment and saves a screenshot instead. On failure it shows the crash report.
set -u
build=${1:?usage: run-demo.sh <build dir>}
top=$(cd "$(dirname "$0")/.." && pwd)
run_dir="$build/run"
mkdir -p "$run_dir"
cmake -E copy_directory "$top/data" "$run_dir"
cd "$run_dir" || exit 1
report_lines_before=$( [ -f Errors.log ] && wc -l < Errors.log || echo 0 )

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display number and writes it to the given descriptor when it is ready.
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r number <&3 || number=""
  if [ -z "$number" ]; then
    echo "make run: no display, and Xvfb could not be started." >&2
    exit 1
  fi
  export DISPLAY=":$number"
  export VELDMOOR_SCREENSHOT="$run_dir/screenshot.png"
  rm -f "$VELDMOOR_SCREENSHOT"
  echo "make run: no display; running the demo on Xvfb $DISPLAY to take a screenshot."
fi

"$build/release/demo/veldmoor"
status=$?
[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null

if [ $status -ne 0 ]; then
  echo "veldmoor exited with status $status." >&2
  if [ -f Errors.log ]; then
    echo "Its report ($run_dir/Errors.log):" >&2
    tail -n +"$((report_lines_before + 1))" Errors.log | tr -d '\r' >&2
  fi
  exit $status
fi
if [ -n "${VELDMOOR_SCREENSHOT:-}" ]; then
  if [ -f "$VELDMOOR_SCREENSHOT" ]; then
    echo "make run: screenshot saved to $VELDMOOR_SCREENSHOT"
  else
    echo "make run: the demo ran but saved no screenshot." >&2
    exit 1
  fi
fi
exit 0
