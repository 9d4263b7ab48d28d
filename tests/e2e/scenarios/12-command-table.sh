# shellcheck shell=bash
# With the command function on ([Setting] cmdenabled=True), a name typed into the command box and
# entered that the desktop cannot open is looked up in the command table ([Command]): an entry of
# kind 0 starts its program with the arguments split like a shell, in the program's folder, hides
# the window, and puts the name at the front of the history ([commandmemory]), written to the file
# at once: a name already in the history moves there, a new one is added. A name whose entry is of
# another kind starts nothing, leaves the history alone and clears the box. A damaged count far
# beyond the table's entries costs nothing: lookups still work and the launcher still ends on SIGTERM.
#
# The keyboard focus is taken elsewhere before each slide-out: the window must ask for it.

# shellcheck source=tests/e2e/lib_desktop.sh
source "$E2E_SRC/tests/e2e/lib_desktop.sh"
begin_desktop_scenario
tools="$T/道具 箱"
mkdir -p "$tools"
cp "$(recorder_bin)" "$tools/rec tool"

{
    printf '[Setting]\nfirststartup=0\ncmdenabled=True\n'
    printf '[Command]\ncmdcnt=4\n'
    printf '0cmd=alpha\n0flag=0\n0path=/bin/false\n'
    printf '1cmd=recnote\n1flag=0\n1path="%s" --title "二重 引用" '\''single "in" it'\'' 日本語 "" end\n' "$tools/rec tool"
    printf '2cmd=offcmd\n2flag=1\n2path="%s" off\n' "$tools/rec tool"
    printf '3cmd=newcmd\n3flag=0\n3path="%s" new\n' "$tools/rec tool"
    printf '[commandmemory]\nmemorycommandcnt=5\n'
    printf 'cmd_1=alpha\ncmd_2=beta gamma\ncmd_3=recnote\ncmd_4=デルタ\ncmd_5=epsilon\n'
} >"$ini"
keep "$ini" settings-before.ini

# history_in_file: the history in the file, one entry a line, as many as memorycommandcnt says.
history_in_file() {
    local n i
    n=$(ini_get "$ini" commandmemory memorycommandcnt) || return 1
    for ((i = 1; i <= n; i++)); do ini_get "$ini" commandmemory "cmd_$i"; done
}
history_is() { [ "$(history_in_file)" == "$1" ]; }
command_section() { awk '/^\[/ { on = ($0 == "[Command]") } on' "$ini"; }

start_program VOPAKI_RECORDER_DIR="$rec"
require "the launcher window appears" wait_window "$APP_PID" 20
require "the window slides out" box_out_with_focus "$WIN" "first slide-out"
wy=$WY
table=$(command_section)

# --- a name from the table that is in the history (third of five) -----------------------------
check "recnote: the typed name shows in the box" type_in_box "$wy" recnote
xdotool key Return
if check "recnote: a program is started" next_record "$rec"; then
    check_eq "recnote: the program of its entry" "$tools/rec tool" "$(record_get "$REC" .program)"
    expected=$(jq -c . <<<'["--title","二重 引用","single \"in\" it","日本語","","end"]')
    check_eq "recnote: its arguments, split like a shell" "$expected" "$(record_get "$REC" '.args | tojson')"
    check_eq "recnote: it runs in its own folder" "$tools" "$(record_get "$REC" .cwd)"
    check_eq "recnote: the launcher's environment is passed on" "$rec" "$(record_get "$REC" .env.VOPAKI_RECORDER_DIR)"
fi
check "recnote: the window hides" wait_until 3 window_x_is "$WIN" -177
check "recnote: nothing else is started" no_new_record "$rec" 0.5
moved=$(printf '%s\n' recnote alpha 'beta gamma' デルタ epsilon)
check "recnote: the history in the file: recnote moved to the front, the rest in order" \
    wait_until 2 history_is "$moved"
history_is "$moved" || log "history now: $(history_in_file | paste -sd '|')"
keep "$ini" settings-after-recnote.ini
table_unchanged() { [ "$(command_section)" == "$table" ]; }
check "recnote: the command table is left as it was" table_unchanged

# --- an entry of another kind: nothing starts ---------------------------------------------------
require "out again" box_out_with_focus "$WIN" "second slide-out"
cp "$ini" "$T/before-offcmd.ini"
check "offcmd: the typed name shows in the box" type_in_box "$wy" offcmd
xdotool key Return
check "offcmd: the box is cleared" wait_until 2 box_empty "$wy"
check "offcmd: nothing is started" no_new_record "$rec" 1
check "offcmd: the window stays out" window_x_is "$WIN" 0
check "offcmd: the settings file is left alone" cmp -s "$ini" "$T/before-offcmd.ini"

# --- a name from the table not in the history yet -------------------------------------------
check "newcmd: the typed name shows in the box" type_in_box "$wy" newcmd
xdotool key Return
if check "newcmd: a program is started" next_record "$rec"; then
    check_eq "newcmd: with its argument" '["new"]' "$(record_get "$REC" '.args | tojson')"
fi
check "newcmd: the window hides" wait_until 3 window_x_is "$WIN" -177
check "newcmd: nothing else is started" no_new_record "$rec" 0.5
added=$(printf '%s\n' newcmd recnote alpha 'beta gamma' デルタ epsilon)
check "newcmd: the history in the file: newcmd added at the front, six entries" wait_until 2 history_is "$added"
history_is "$added" || log "history now: $(history_in_file | paste -sd '|')"
keep "$ini" settings-after.ini
check "the launcher keeps running" alive "$APP_PID"

# --- a count far beyond the entries the file holds -------------------------------------------
# A damaged table that claims 2147483647 entries: a lookup goes no further than the entries the
# file holds, so a name is still found, a name that is not there is answered at once, and the
# launcher ends on SIGTERM as ever.
stop_program "$APP_PID"
sed -i 's/^cmdcnt=4$/cmdcnt=2147483647/' "$ini"
require "the table claims 2147483647 entries" grep -qx 'cmdcnt=2147483647' "$ini"
start_program VOPAKI_RECORDER_DIR="$rec"
require "huge count: the launcher window appears" wait_window "$APP_PID" 20
require "huge count: the window slides out" box_out_with_focus "$WIN" "huge count"
wy=$WY
check "huge count: the typed name shows in the box" type_in_box "$wy" newcmd
xdotool key Return
if check "huge count: the entry's program is started" next_record "$rec"; then
    check_eq "huge count: with its argument" '["new"]' "$(record_get "$REC" '.args | tojson')"
fi
require "huge count: out again" box_out_with_focus "$WIN" "huge count, second slide-out"
check "huge count: a name not in the table shows in the box" type_in_box "$wy" nosuchcmd
xdotool key Return
sleep 0.3
kill -TERM "$APP_PID"
check "huge count: the launcher ends within 5 s of SIGTERM after looking up a name not in the table" \
    wait_until 5 not alive "$APP_PID"
