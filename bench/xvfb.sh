# shellcheck shell=bash
# start_xvfb WORK NAME: an Xvfb of the benchmark's own on a free display,
# its log in WORK; sets xvfb to its PID and exports DISPLAY. NAME is the
# benchmark's, for the message when Xvfb does not start.
start_xvfb() {
  local work=$1 name=$2 fd
  # -displayfd picks a free display and says which once it is ready.
  exec {fd}>"$work/display"
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec {fd}>&-
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
  done
  [[ -s $work/display ]] || { echo "$name: Xvfb did not start" >&2; exit 1; }
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}
