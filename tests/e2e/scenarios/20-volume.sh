# shellcheck shell=bash
# The launcher changes the master volume of the desktop's sound server: a click on a volume-up slot
# (appFlag 6) raises it by ten percent, and one Shift + wheel notch towards the user lowers it by
# ten percent when [Setting] volumewheelcnt is 1; the wheel without Shift leaves it alone. Each step
# goes from the volume the server has at that moment, also when another mixer changed it. When the
# sound server goes away, the volume slot falls silent and works again once a server is back,
# without a restart of the launcher. Started with no sound server at all, the launcher runs as ever
# and a click on the volume slot does nothing; a server started later is used from its own volume.
# A volume slot keeps the name the user gave it: an exchange of slots saves that, not the volume.
#
# The sound server is a private PulseAudio with one null output, listening in the program's
# XDG_RUNTIME_DIR (where libpulse looks for it), run in the foreground so that the scenario's end
# stops it. pactl reads and sets its volume from outside.

require "pulseaudio is installed" command -v pulseaudio
require "pactl is installed" command -v pactl
start_xvfb 1024x768
ini=$PROG_DIR/$LOGIN.ini
printf 'autospawn = no\n' >"$T/pulse-client.conf"

# The sound server's and pactl's environment: the program's folders, no display, no session bus
# (the server would go looking for one, or start one).
pulse_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C HOME="$APP_HOME" XDG_CONFIG_HOME="$APP_CONFIG"
    XDG_RUNTIME_DIR="$APP_RUNTIME" DBUS_SESSION_BUS_ADDRESS="unix:path=$T/no-session-bus"
    PULSE_CLIENTCONFIG="$T/pulse-client.conf")

# pa ARGS...: pactl against the private server (never another one, never starting one).
pa() { "${pulse_env[@]}" pactl "$@"; }

pulse_ready() { pa info 2>/dev/null | grep -qx 'Default Sink: test_null'; }

# start_pulse: starts the server (PULSE_PID) and waits until its sink is there.
start_pulse() {
    "${pulse_env[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=test_null" \
        </dev/null >>"$ART/pulseaudio.log" 2>&1 &
    PULSE_PID=$!
    E2E_PIDS+=("$PULSE_PID")
    wait_until 10 pulse_ready
}

# sink_volume: the default sink's volume per channel as pactl shows it ("50% 50%").
sink_volume() { pa get-sink-volume @DEFAULT_SINK@ 2>/dev/null | head -n1 | grep -o '[0-9]*%' | paste -sd' '; }
_sink_is() { [ "$(sink_volume)" == "$1 $1" ]; }

# volume_becomes WHAT PERCENT: the sink settles at PERCENT on every channel within 3 s.
volume_becomes() {
    wait_until 3 _sink_is "$2"
    check_eq "$1" "$2 $2" "$(sink_volume)"
}
# volume_stays WHAT PERCENT: the sink stays at PERCENT for a while.
volume_stays() { check "$1 (stays at $2)" holds 0.7 _sink_is "$2"; }

# Windows the program shows (a message box would be one more).
shown_windows() { xdotool search --all --pid "$APP_PID" --onlyvisible 2>/dev/null | sort | paste -sd' '; }

# 14 slots: one page that cannot scroll, so the plain wheel leaves slot 1 where it is.
printf '[Setting]\nfirststartup=0\nmaxicon=14\nvolumewheelcnt=1\n' >"$ini"
add_slot "$ini" 1 appPath= appIconPath= "appToolTip=音量を上げる" appFlag=6
add_slot "$ini" 2 appPath= appIconPath= "appToolTip=音量を下げる" appFlag=7
keep "$ini" settings.ini
read -r sx sy < <(slot_cell_centre 1)
read -r dx dy < <(slot_cell_centre 2)

# --- with a sound server ---------------------------------------------------------------------
require "the sound server starts" start_pulse
require "pactl sets the volume to 50 %" pa set-sink-volume @DEFAULT_SINK@ 50%
check_eq "the volume before the launcher starts" "50% 50%" "$(sink_volume)"

start_program
require "the launcher window appears" wait_window "$APP_PID"
# The sound server's client library comes in when the volume is first needed.
pulse_loaded() { grep -q '/libpulse\.so' "/proc/$APP_PID/maps"; }
check "the sound server's client library is not loaded at start-up" not pulse_loaded
require "the window slides out" slide_out "$WIN"
wy=$WY

click_at "$sx" $((wy + sy))
volume_becomes "a click on the volume-up slot: ten percent up" 60%
check "the volume slot used: the client library is loaded" pulse_loaded

# Another mixer changes the volume: the next step goes from there, not from what the launcher set.
require "pactl sets the volume to 30 %" pa set-sink-volume @DEFAULT_SINK@ 30%
click_at "$sx" $((wy + sy))
volume_becomes "another mixer set 30 %: a click on the volume-up slot goes from there" 40%
require "pactl sets the volume to 100 %" pa set-sink-volume @DEFAULT_SINK@ 100%
click_at "$dx" $((wy + dy))
volume_becomes "another mixer set 100 %: a click on the volume-down slot goes from there" 90%
require "pactl sets the volume to 50 %" pa set-sink-volume @DEFAULT_SINK@ 50%
wheel_at 40 $((wy + 100)) up Shift_L
volume_becomes "another mixer set 50 %: Shift + a notch away from the user goes from there" 60%

# From wherever the click left it (60 %, or still 50 % when the click failed).
before=$(sink_volume)
before=${before%%%*}
wheel_at 40 $((wy + 100)) down Shift_L
volume_becomes "Shift + a notch of the wheel towards the user: ten percent down" $((before - 10))%

after=$(sink_volume)
wheel_at 40 $((wy + 100)) down
volume_stays "a notch of the wheel without Shift leaves the volume alone" "${after%%%*}%"

# The sound server goes away and comes back while the launcher runs.
stop_program "$PULSE_PID"
check "the sound server has ended" not pulse_ready
require "the window is still out" window_x_is "$WIN" 0
windows=$(shown_windows)
click_at "$sx" $((wy + sy))
check "with the sound server gone, a click on the volume slot: the launcher keeps running" stays_alive "$APP_PID" 0.5
check_eq "with the sound server gone, a click on the volume slot opens no window" "$windows" "$(shown_windows)"
screenshot volume-unavailable 0 "$wy" 180 320 # the status line says why nothing changed

require "the sound server starts again" start_pulse
require "pactl sets the new server's volume to 20 %" pa set-sink-volume @DEFAULT_SINK@ 20%
require "the window is still out" window_x_is "$WIN" 0
click_at "$sx" $((wy + sy))
volume_becomes "the server back: a click on the volume slot goes up from the new server's 20 %" 30%

# The slots exchanged by a drag are saved with the names the user gave them, not a volume text.
drag_from_to "$sx" $((wy + sy)) "$dx" $((wy + dy))
tip_saved() { [ "$(ini_get "$ini" item_1 appToolTip)" == 音量を下げる ] &&
    [ "$(ini_get "$ini" item_2 appToolTip)" == 音量を上げる ]; }
check "after the clicks, the exchanged slots are saved with their own names" wait_until 2 tip_saved
check "no volume text is stored in the settings file" not grep -q 'Volume' "$ini"
keep "$ini" settings-after-exchange.ini
stop_program "$APP_PID"
stop_program "$PULSE_PID"

# --- with no sound server at all -------------------------------------------------------------
check "no sound server answers" not pulse_ready
start_program
require "no sound server: the launcher window appears" wait_window "$APP_PID"
require "no sound server: the window slides out" slide_out "$WIN"
wy=$WY
windows=$(shown_windows)
click_at "$sx" $((wy + sy))
check "no sound server: after a click on the volume slot the launcher keeps running" stays_alive "$APP_PID" 0.5
check_eq "no sound server: a click on the volume slot opens no window" "$windows" "$(shown_windows)"
check "no sound server: the window is still out" window_x_is "$WIN" 0
check "no sound server: the click has not started one" not pulse_ready
wheel_at 40 $((wy + 100)) down Shift_L
check "no sound server: after Shift + the wheel the launcher keeps running" alive "$APP_PID"

# A sound server started after the launcher (at 100 %): the slots go from its volume. Slot 1 is the
# volume-down slot since the exchange above.
require "a sound server starts after the launcher" start_pulse
check_eq "the new server's volume" "100% 100%" "$(sink_volume)"
click_at "$sx" $((wy + sy))
volume_becomes "server started later: a click on the volume-down slot goes down from 100 %" 90%
click_at "$sx" $((wy + sy))
volume_becomes "server started later: a second click goes down again" 80%
click_at "$dx" $((wy + dy))
volume_becomes "server started later: a click on the volume-up slot goes up from there" 90%
stop_program "$APP_PID"
stop_program "$PULSE_PID"
