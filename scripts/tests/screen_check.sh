#!/bin/sh
# Runs a program on an X server of its own (Xvfb, 1600 x 1000), under openbox or with no window manager, and checks
# what a user sees: frames on the screen, dialogs above their owners, keys reaching the dialog that has them.
# Arguments: wm or bare, the scenario (a function below), the program, then the program's arguments.
# Ends with 77 (skipped) when xvfb-run, openbox or xdotool is missing. SCREEN_SHOTS names a folder for pictures.
set -u
mode=$1 scenario=$2 prog=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
case $prog in /*) ;; *) prog=$(pwd)/$prog ;; esac

if [ -z "${XD_INNER:-}" ]; then
  for t in xvfb-run Xvfb xauth xdotool xprop xwininfo; do
    command -v $t >/dev/null || { echo "skipped: no $t"; exit 77; }
  done
  [ "$mode" = bare ] || command -v openbox >/dev/null || { echo "skipped: no openbox"; exit 77; }
  tmp=$(mktemp -d) || exit
  trap 'rm -rf "$tmp"' EXIT
  # xvfb-run -a takes the first free display from the number given. Tests spread their numbers far above the
  # usual ones; a server that does not start, or a display lost to a race with another server (status 75), is
  # tried again with another number.
  for try in 1 2 3 4; do
    n=$(awk -v p=$$ -v t=$try 'BEGIN { srand(); print int(rand() * 29000 + p * 7 + t * 211) % 29000 + 1000 }')
    rm -rf "${tmp:?}"/*
    XD_INNER=1 XD_TMP=$tmp xvfb-run -a -n $n -s "-screen 0 1600x1000x24 -nolisten tcp" \
      sh "$here/screen_check.sh" "$mode" "$scenario" "$prog" "$@"
    status=$?
    [ -f "$tmp/started" ] && [ $status != 75 ] && exit $status
    echo "the X server was lost (try $try)"
  done
  exit 1
fi

. "$here/xdesk.sh"
# The server is ours when it lets us in.
xprop -root >/dev/null 2>&1 || exit 75
: >"$XD_TMP/started"
XD_NAME=$(basename "$prog")-$scenario-$mode
trap xd_stop EXIT
[ "$mode" = wm ] && xd_start_wm

# The sample's copy in the scratch folder, so that what the program writes beside it goes there.
sample_copy() {
  cp "$here/../../testdata/sample/sample.zid" "$XD_TMP/sample.zid"
  echo "$XD_TMP/sample.zid"
}

# Waits until the program shows a window and its set of windows holds still for a second.
settle() {
  end=$(xd_deadline "$XD_START_WAIT")
  last= still=0
  while xd_before "$end"; do
    xd_require_alive "at its start"
    now=$(xd_windows | sort | tr '\n' ' ')
    if [ -n "$now" ] && [ "$now" = "$last" ]; then
      still=$((still + 1))
      [ $still -ge 5 ] && return 0
    else
      still=0
    fi
    last=$now
    sleep 0.2
  done
  [ -n "$last" ] || xd_fail "no window within ${XD_START_WAIT} s"
}

# Starts an installed program as a user does: from the prefix's program folder, in a home of its own, with no
# library path of the build. Under strace (when installed) the names it looked for and did not find go to
# $XD_TMP/<program>.trace. Arguments: the program, then its arguments.
installed_start() {
  name=$(basename "$1")
  home=$XD_TMP/home-$name
  mkdir -p "$home" && mkdir -p -m 700 "$XD_TMP/run"
  rm -f "$XD_TMP/shown" "$XD_TMP/$name.trace"
  set -- env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=xcb HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$XD_TMP/run" "$@"
  if command -v strace >/dev/null; then
    set -- strace -f -qq -e trace=%file -e status=failed -o "$XD_TMP/$name.trace" "$@"
  fi
  (cd "$home" && exec "$@" >"$XD_TMP/program.log" 2>&1) &
  XD_RUNNER=$!
  XD_PID=$XD_RUNNER
  command -v strace >/dev/null || return 0
  # The windows are the traced program's: its process id, the tracer's child (env execs the program).
  end=$(xd_deadline)
  while xd_before "$end"; do
    child=$(pgrep -P "$XD_RUNNER" | head -1)
    [ -n "$child" ] && { XD_PID=$child; return 0; }
    kill -0 "$XD_RUNNER" 2>/dev/null || break
    sleep 0.1
  done
  xd_fail "the traced program did not start: $(tail -5 "$XD_TMP/program.log")"
}

installed_stop() {
  kill "$XD_PID" 2>/dev/null
  wait "$XD_RUNNER" 2>/dev/null
  return 0
}

# The files a program looked for in the suite's folder and did not find, one per line. Left out: what a program
# makes there itself (profiles, settings, logs, the axis cache) and what the Qt library looks for beside any program.
missing_beside() {
  [ -s "$2" ] || return 0
  grep ' ENOENT ' "$2" | sed -n "s|.*\"$1/\([^\"/]*\)\".*|\1|p" | sort -u | while read -r f; do
    case $f in
      *.ini|*.INI|*.bin|*.env|*.ENV|*.log|*.new~|*.tmp|qt.conf|qt6.conf|platforms|platformthemes|styles|imageformats| \
      iconengines|xcbglintegrations|platforminputcontexts|wayland-*|egldeviceintegrations|accessible| \
      generic) ;;
      # the loader's search of the run path (a library the suite lacks stops the start itself)
      lib*.so|lib*.so.*|tls|x86_64|haswell|glibc-hwcaps) ;;
      *) echo "$f" ;;
    esac
  done
}

# The installed suite, every program started from the prefix with no argument: no message box at its start, every
# window whole on the screen, nothing missing that it looks for beside itself. Arguments: the prefix, then the
# programs.
scenario_installed() {
  prefix=$1
  shift
  suite=$(dirname "$(readlink -f "$prefix/bin/$1")")
  for p in "$@"; do
    XD_NAME=installed-$p
    installed_start "$prefix/bin/$p"
    settle
    xd_check_all_on_screen
    for w in $(xd_windows); do
      if xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q '"message-box"'; then
        xd_fail "a message box \"$(xd_title "$w")\" at the start"
      fi
    done
    xd_shot start
    xd_check_log
    installed_stop
    missing=$(missing_beside "$suite" "$XD_TMP/$p.trace" | tr '\n' ' ')
    [ -z "$missing" ] || xd_fail "looked beside itself for files that are not there: $missing"
    xd_note "$(for w in $(xd_windows); do printf '"%s" ' "$(xd_title "$w")"; done)"
  done
}

# The program's first windows: its main window and the dialog it opens at start.
scenario_first() {
  xd_start_program "$@"
  settle
  xd_check_all_on_screen
  xd_shot first
}

# Likewise with the sample as the program's argument.
scenario_sample() { scenario_first "$1" "$(sample_copy)"; }

# The program started with the sample opens it: a window comes whose title (a grep -E pattern, the argument after
# the program) names the file or its source.
scenario_opens() {
  xd_start_program "$1" "$(sample_copy)"
  w=$(xd_wait_window "$2") || exit
  xd_check_on_screen "$w"
  xd_shot opened
}

# datadesk on the sample: "Open file" above the main strip; Return opens the sample. Sets main to the main strip.
datadesk_opened() {
  xd_start_program "$1" "$(sample_copy)"
  open=$(xd_wait_window '^Open file$') || exit
  main=$(xd_wait_window ' - Zararazav$') || exit
  xd_check_on_screen "$open"
  xd_check_on_screen "$main"
  xd_check_above "$open" "$main"
  xd_shot open
  # The splash takes the first key while it shows.
  xd_wait_gone '^datadesk$'
  xd_key "$open" Return
  xd_wait_gone '^Open file$'
  main=$(xd_wait_window 'sample_00\.ZID - Zararazav$') || exit
  xd_check_on_screen "$main"
}

scenario_datadesk_open() { datadesk_opened "$1"; xd_shot opened; }

# A command of the Editing menu by its keys, the dialog it opens, and the window that Return in that dialog opens.
datadesk_editing() {
  datadesk_opened "$1"
  xd_key "$main" alt+e $2 Return
  dlg=$(xd_wait_window "$3") || exit
  xd_check_on_screen "$dlg"
  xd_check_above "$dlg" "$main"
  xd_shot dialog
  [ -n "${4:-}" ] || return 0
  xd_key "$dlg" Return
  next=$(xd_wait_window "$4") || exit
  xd_check_on_screen "$next"
  xd_shot next
}

scenario_datadesk_baselines() { datadesk_editing "$1" "Right Down" '^Baselines selection$'; }
scenario_datadesk_time() { datadesk_editing "$1" "Down Right Down" 'Time editing parameters$' '^Graph vs time'; }
scenario_datadesk_uvplane() { datadesk_editing "$1" "Down Down Right Down Down" 'UV-plane editing$'; }

# skymap's main window on the sample, once its splash picture has gone (the splash takes the first key).
skymap_main() {
  w=$(xd_wait_window '^SAMPLE - ') || return 1
  end=$(xd_deadline)
  while xd_before "$end" && for s in $(xd_windows); do [ "$(xd_title "$s")" = skymap ] && echo splash; done | grep -q .; do
    sleep 0.2
  done
  echo "$w"
}

# skymap on the sample: F9 opens "Make map parameters" with the keyboard in it; Return presses its focused
# "Field of view ..." button, Escape ends that dialog and then the sheet.
scenario_skymap_make() {
  xd_start_program "$1" "$(sample_copy)"
  main=$(skymap_main) || exit
  xd_key "$main" F9
  sheet=$(xd_wait_window '^Make map parameters$') || exit
  xd_check_on_screen "$sheet"
  xd_check_above "$sheet" "$main"
  xd_shot sheet
  xd_key "$sheet" Return
  fov=$(xd_wait_window '^Field of view$') || exit
  xd_check_on_screen "$fov"
  xd_check_above "$fov" "$sheet"
  xd_shot fov
  xd_key "$fov" Escape
  xd_wait_gone '^Field of view$'
  xd_key "$sheet" Escape
  xd_wait_gone '^Make map parameters$'
  xd_require_alive "with the sheet"
}

# A click at a point of the window given from its right and bottom edges.
click_from_corner() {
  eval "$(xwininfo -id "$1" | awk '/Width:/ { print "cw=" $2 } /Height:/ { print "ch=" $2 }')"
  xd_click "$1" $((cw - $2)) $((ch - $3))
}

# Waits for a file of the scratch folder.
wait_file() {
  end=$(xd_deadline "${2:-$XD_WAIT}")
  while xd_before "$end"; do
    [ -s "$XD_TMP/$1" ] && return 0
    xd_require_alive "while waiting for $1"
    sleep 0.2
  done
  xd_fail "no $1 within ${2:-$XD_WAIT} s"
}

# skymap on the sample with a map made: F9, then OK of the sheet. Sets main.
skymap_made() {
  xd_start_program "$1" "$(sample_copy)"
  main=$(skymap_main) || exit
  xd_key "$main" F9
  sheet=$(xd_wait_window '^Make map parameters$') || exit
  click_from_corner "$sheet" 125 19
  xd_wait_gone '^Make map parameters$'
  wait_file 00_04_dm.amap
}

# skymap with the made dirty map selected: the map bar's colour-and-contour button opens "Select color & contour
# map", which stays above the main window while the user clicks the workspace, the map area and the tool bar.
scenario_skymap_stack() {
  skymap_made "$1"
  xd_click "$main" 142 34
  dlg=$(xd_wait_window '^Select color & contour map$') || exit
  xd_check_on_screen "$dlg"
  xd_check_above "$dlg" "$main"
  xd_shot dialog
  for at in "150 300" "800 500" "600 34" "150 120"; do
    xd_click "$main" $at
    sleep 0.3
    xd_check_above "$dlg" "$main" " after a click at $at of the main window"
  done
  xd_shot clicked
  # Its table keeps Escape for itself: Cancel ends it.
  click_from_corner "$dlg" 47 23
  xd_wait_gone '^Select color & contour map$'
}

# The end of the CLEAN run: its windows gone, the maps written, the main window with its status bar.
clean_ended() {
  end=$(xd_deadline 120)
  while xd_before "$end" && xd_windows | while read -r w; do xd_title "$w"; done | grep -q 'CLEAN'; do
    xd_require_alive "while CLEAN runs"
    sleep 0.5
  done
  wait_file 00_05_cln.amap
  # The window manager minimises the main window with its dialog: back to it for the status bar.
  xd_focus "$main"
  sleep 0.5
  xd_check_all_on_screen
  xd_shot done
}

# The iteration count of a CLEAN dialog: the count that a minimised dialog shows in its title.
iconic_count() { xd_title "$1" | sed -n 's/^\([0-9][0-9]*\) CLEAN.*/\1/p'; }

# A picture of the dialog's "Iterations" field (46, 21, 64 x 12 in dialog units).
iterations_field() { import -window "$1" -crop 96x19+69+34 +repage rgb:- 2>/dev/null | md5sum; }

# skymap with the made maps: "CLEAN...." with 5000 iterations. The dialog's "Iterations" field changes while CLEAN
# runs, and under a window manager the minimised dialog's title shows a growing count.
scenario_skymap_clean() {
  skymap_made "$1"
  xd_key "$main" alt+m Down Return
  # The parameter dialog's template has no caption: the program's name stands there.
  par=$(xd_wait_window '^skymap$') || exit
  xd_check_on_screen "$par"
  # The "Iterations" edit and OK, below the dialog's tool bar.
  xd_click "$par" 282 446
  xd_key "$par" ctrl+a
  xdotool type --delay 60 5000
  xd_shot parameters
  xd_click "$par" 520 440
  run=$(xd_wait_window '^CLEAN \(') || exit
  xd_check_on_screen "$run"
  xd_check_above "$run" "$main"
  xd_check_inside "$run" "$main"
  first=$(iterations_field "$run")
  end=$(xd_deadline)
  while xd_before "$end" && [ "$(iterations_field "$run")" = "$first" ]; do sleep 0.2; done
  [ "$(iterations_field "$run")" != "$first" ] || xd_fail "the \"Iterations\" field held still for ${XD_WAIT} s"
  xd_shot running
  if [ -z "${XD_WM_PID:-}" ]; then
    clean_ended
    return 0
  fi
  xdotool windowminimize "$run"
  counts= last=-1
  end=$(xd_deadline)
  while xd_before "$end"; do
    n=$(iconic_count "$run")
    if [ -n "$n" ] && [ "$n" -ne "$last" ]; then
      [ "$n" -gt "$last" ] || xd_fail "the count went from $last to $n"
      counts="$counts $n" last=$n
      [ "$(echo $counts | wc -w)" -ge 2 ] && { xd_note "counts:$counts"; clean_ended; return 0; }
    fi
    sleep 0.1
  done
  xd_fail "the minimised dialog's title gave the counts:$counts (\"$(xd_title "$run")\")"
}

# A mouse drag from one place of a window to another, in steps, as a hand does it.
drag() {
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1 sleep 0.3 mousemove --window "$1" $(($2 + 20)) $(($3 + 20)) \
    sleep 0.3 mousemove --window "$1" "$4" "$5" sleep 0.5 mouseup 1
  sleep 0.8
}

# A picture of a part of a window: x y width height.
crop_sum() { import -window "$1" -crop "$4x$5+$2+$3" +repage rgb:- 2>/dev/null | md5sum; }

# The program's windows other than its main one, by title.
other_titles() { for w in $(xd_windows); do [ "$w" = "$1" ] || xd_title "$w"; done | sort | tr '\n' '|'; }

# skymap on the sample: the main tool bar dragged by its handle to the left side, the work bar off the frame where
# it floats, the Workspace to the right side. Closed and started again, the bars come back where they were left.
scenario_skymap_bars() {
  [ -n "${XD_WM_PID:-}" ] || { echo "skipped: the close goes through the window manager"; exit 77; }
  zid=$(sample_copy)
  xd_start_program "$1" "$zid"
  main=$(skymap_main) || exit
  sleep 1
  xd_shot start
  # The frame's client at its first start is 1440 x 900: the main bar's handle at its row's left end, the work
  # bar's handle behind the source combos, the Workspace's caption under the bars.
  drag "$main" 6 44 8 400
  drag "$main" 772 33 700 500
  drag "$main" 81 57 1435 450
  xd_check_all_on_screen
  xd_shot moved
  left=$(crop_sum "$main" 0 60 40 230) right=$(crop_sum "$main" 1200 100 240 40) floats=$(other_titles "$main")
  [ -n "$floats" ] || xd_fail "no floating bar after the drag off the frame"
  xd_key "$main" alt+F4
  end=$(xd_deadline)
  while xd_before "$end" && xd_alive; do sleep 0.2; done
  xd_alive && xd_fail "the program did not end on its close"
  xd_start_program "$1" "$zid"
  main=$(skymap_main) || exit
  sleep 1.5
  xd_check_all_on_screen
  xd_shot restarted
  [ "$(crop_sum "$main" 0 60 40 230)" = "$left" ] || xd_fail "the tool bar docked at the left side did not come back there"
  [ "$(crop_sum "$main" 1200 100 240 40)" = "$right" ] || xd_fail "the Workspace docked at the right side did not come back there"
  [ "$(other_titles "$main")" = "$floats" ] || xd_fail "floating bars $floats became $(other_titles "$main")"
}

"scenario_$scenario" "$prog" "$@"
xd_check_log
exit 0
