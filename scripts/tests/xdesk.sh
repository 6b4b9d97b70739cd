# Helpers of the tests that run a program on a real X server, sourced by screen_check.sh.
# Every wait polls with a deadline; nothing relies on a fixed sleep alone.

XD_WAIT=${XD_WAIT:-30}   # seconds any one wait may take
XD_START_WAIT=${XD_START_WAIT:-60}   # seconds a program's first window may take on a loaded machine

# Callers of the waits that print a window take their status: w=$(xd_wait_window ...) || exit.
xd_fail() {
  echo "$XD_NAME: $*" >&2
  # What the program wrote, for a failure that shows no window.
  [ -s "${XD_TMP:-}/program.log" ] && sed 's/^/  program: /' "$XD_TMP/program.log" | tail -15 >&2
  xd_shot failure
  exit 1
}

xd_note() { [ -n "${XD_VERBOSE:-}" ] && echo "$XD_NAME: $*"; return 0; }

# Seconds since the epoch with a fraction; the deadline of the waits.
xd_now() { date +%s.%N; }
xd_before() { awk -v a="$(xd_now)" -v b="$1" 'BEGIN { exit !(a < b) }'; }
xd_deadline() { awk -v a="$(xd_now)" -v s="${1:-$XD_WAIT}" 'BEGIN { printf "%.3f", a + s }'; }

# A picture of the whole screen, kept when SCREEN_SHOTS names a folder.
xd_shot() {
  [ -n "${SCREEN_SHOTS:-}" ] || return 0
  mkdir -p "$SCREEN_SHOTS" && import -window root "$SCREEN_SHOTS/$XD_NAME-$1.png" 2>/dev/null
  return 0
}

# Starts openbox and waits until it manages the screen.
xd_start_wm() {
  mkdir -p "$XD_TMP/home"
  HOME="$XD_TMP/home" openbox --sm-disable >"$XD_TMP/openbox.log" 2>&1 &
  XD_WM_PID=$!
  end=$(xd_deadline)
  while xd_before "$end"; do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$XD_WM_PID" 2>/dev/null || break
    sleep 0.1
  done
  xd_lost_display "$XD_TMP/openbox.log"
  xd_fail "openbox did not start: $(cat "$XD_TMP/openbox.log")"
}

# A client that the server refused: the display was taken by another server, and the run is tried again.
xd_lost_display() {
  if grep -Eqi 'open the display|cannot open display|could not connect to display' "$1"; then
    echo "$XD_NAME: the display refused a client: $(head -3 "$1")" >&2
    exit 75
  fi
}

xd_screen_size() { xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }

# Starts the program from a copy of its folder's companion files, so its profile is its own.
# Arguments: the program, then its arguments.
xd_start_program() {
  prog=$1
  shift
  bin=$(cd "$(dirname "$prog")" && pwd)
  mkdir -p "$XD_TMP/bin"
  ln "$prog" "$XD_TMP/bin/" 2>/dev/null || cp "$prog" "$XD_TMP/bin/"
  for f in "$bin"/*; do
    [ -f "$f" ] && [ ! -x "$f" ] && cp "$f" "$XD_TMP/bin/"
  done
  (cd "$XD_TMP" && exec env LD_LIBRARY_PATH="$bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" QT_QPA_PLATFORM=xcb \
     HOME="$XD_TMP/home" XDG_CONFIG_HOME="$XD_TMP/home/.config" XDG_RUNTIME_DIR="$XD_TMP/run" \
     "$XD_TMP/bin/$(basename "$prog")" "$@" >"$XD_TMP/program.log" 2>&1) &
  XD_PID=$!
  rm -f "$XD_TMP/shown"
}

xd_alive() { kill -0 "$XD_PID" 2>/dev/null; }

# Fails when the program has ended; the argument says while doing what.
xd_require_alive() {
  xd_alive && return 0
  xd_lost_display "$XD_TMP/program.log"
  xd_fail "ended $1: $(tail -5 "$XD_TMP/program.log")"
}

# The program's mapped top-level windows.
xd_windows() { xdotool search --onlyvisible --pid "$XD_PID" 2>/dev/null; }

xd_title() { xdotool getwindowname "$1" 2>/dev/null; }

# Waits for a mapped window of the program whose title matches the extended regular expression; prints its id.
# The first wait after the start allows for the start.
xd_wait_window() {
  if [ -f "$XD_TMP/shown" ]; then end=$(xd_deadline); else end=$(xd_deadline "$XD_START_WAIT"); fi
  while xd_before "$end"; do
    xd_require_alive "while waiting for \"$1\""
    for w in $(xd_windows); do
      if xd_title "$w" | grep -Eq -- "$1"; then
        # Mapped by the server, and framed when a window manager runs.
        if [ -z "${XD_WM_PID:-}" ] || xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then
          : >"$XD_TMP/shown"
          echo "$w"
          return 0
        fi
      fi
    done
    sleep 0.2
  done
  titles=$(for w in $(xd_windows); do printf '"%s" ' "$(xd_title "$w")"; done)
  xd_fail "no window \"$1\" in time; the program shows: $titles"
}

# Waits until the window with this title is gone.
xd_wait_gone() {
  end=$(xd_deadline)
  while xd_before "$end"; do
    found=
    for w in $(xd_windows); do xd_title "$w" | grep -Eq -- "$1" && found=1; done
    [ -z "$found" ] && return 0
    sleep 0.2
  done
  xd_fail "\"$1\" still open after ${XD_WAIT} s"
}

# The frame rectangle, title bar included: x y width height.
xd_frame() {
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  eval "$(echo "$info" | awk '/Absolute upper-left X:/ { print "x=" $4 } /Absolute upper-left Y:/ { print "y=" $4 }
                                   /Width:/ { print "w=" $2 } /Height:/ { print "h=" $2 }')"
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  l=0 r=0 t=0 b=0
  [ -n "$ext" ] && IFS=, read -r l r t b <<EOF
$ext
EOF
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Fails unless the whole frame of the window lies on the screen.
xd_check_on_screen() {
  # With a second argument a window that has closed meanwhile (a splash) passes.
  frame=$(xd_frame "$1") || { [ -n "${2:-}" ] && return 0; xd_fail "window $1 is gone"; }
  set -- "$1" $frame $(xd_screen_size)
  title=$(xd_title "$1")
  xd_note "\"$title\" frame $2,$3 $4 x $5 on $6 x $7"
  if [ "$2" -lt 0 ] || [ "$3" -lt 0 ] || [ $(($2 + $4)) -gt "$6" ] || [ $(($3 + $5)) -gt "$7" ]; then
    xd_fail "\"$title\" has its frame at $2,$3 size $4 x $5, off the $6 x $7 screen"
  fi
}

# Fails unless the frame of window $1 lies inside the frame of window $2.
xd_check_inside() {
  inner=$(xd_frame "$1") || xd_fail "window $1 is gone"
  outer=$(xd_frame "$2") || xd_fail "window $2 is gone"
  set -- "$1" "$2" $inner $outer
  if [ "$3" -lt "$7" ] || [ "$4" -lt "$8" ] || [ $(($3 + $5)) -gt $(($7 + $9)) ] || [ $(($4 + $6)) -gt $(($8 + ${10})) ]; then
    xd_fail "\"$(xd_title "$1")\" at $3,$4 size $5 x $6 lies outside \"$(xd_title "$2")\" at $7,$8 size $9 x ${10}"
  fi
}

# Checks every mapped window of the program.
xd_check_all_on_screen() { for w in $(xd_windows); do xd_check_on_screen "$w" may-close; done; }

# Gives the window the keyboard: through the window manager when one runs, else directly.
xd_focus() {
  if [ -n "${XD_WM_PID:-}" ]; then
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  else
    xdotool windowfocus --sync "$1"
  fi
}

# Keys to the window: focused first, then typed.
xd_key() {
  w=$1
  shift
  xd_focus "$w"
  xdotool key --delay 60 "$@"
}

# A left click at a point of the window's client area.
xd_click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The top-level windows bottom to top: the window manager's stacking list, else the root's children (which
# xwininfo lists top first).
xd_stacking() {
  if [ -n "${XD_WM_PID:-}" ]; then
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//' | tr ',' '\n' | tr -d ' '
  else
    xwininfo -root -children | awk '/^ +0x/ { print $1 }' | tac
  fi
}

# Fails unless window $1 lies above window $2 in the stacking order.
xd_check_above() {
  above=$(printf '%d' "$1") below=$(printf '%d' "$2")
  order=$(xd_stacking | while read -r s; do [ -n "$s" ] && printf '%d\n' "$s"; done)
  ia=$(printf '%s\n' "$order" | grep -nx "$above" | cut -d: -f1)
  ib=$(printf '%s\n' "$order" | grep -nx "$below" | cut -d: -f1)
  [ -n "$ia" ] && [ -n "$ib" ] || xd_fail "stacking lacks a window: $(printf '%s ' $order)"
  [ "$ia" -gt "$ib" ] || xd_fail "\"$(xd_title "$1")\" lies below \"$(xd_title "$2")\"${3:-}"
}

# Fails on a sanitizer report in the program's output.
xd_check_log() {
  if grep -Eq 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' "$XD_TMP/program.log"; then
    xd_fail "sanitizer report: $(grep -E -A5 'ERROR: AddressSanitizer|runtime error:' "$XD_TMP/program.log" | head -20)"
  fi
}

xd_stop() {
  [ -n "${XD_PID:-}" ] && kill "$XD_PID" 2>/dev/null
  [ -n "${XD_WM_PID:-}" ] && kill "$XD_WM_PID" 2>/dev/null
  return 0
}
