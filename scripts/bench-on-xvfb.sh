#!/usr/bin/env bash
# Runs a benchmark program on a private Xvfb (the real SDL window and OpenGL device need a
# display): scripts/bench-on-xvfb.sh build/release/bench/frame_loop_bench [benchmark options]
set -u
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r number <&3 || { echo "bench-on-xvfb: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
exit $status
