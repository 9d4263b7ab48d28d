# shellcheck shell=bash
# The close button (window x 73..83, y 6..16) ends the program with status 0 on a left or a
# middle click; a right click on it does not.

start_xvfb 1024x768
printf '[Setting]\nfirststartup=0\n' >"$PROG_DIR/$LOGIN.ini"

# quit_with BUTTON NAME: a click with BUTTON on the close button of a fresh launcher ends it.
quit_with() {
    local button=$1 name=$2 status
    start_program
    require "$name: the launcher window appears" wait_window "$APP_PID"
    require "$name: the window slides out" slide_out "$WIN"
    local cx=78 cy=$((WY + 11)) win=$WIN
    if [ "$button" == 1 ]; then
        click_at $cx $cy 3
        check "a right click on the close button: the program keeps running" stays_alive "$APP_PID" 1
        check "a right click on the close button: the window stays" window_viewable "$win"
    fi
    click_at $cx $cy "$button"
    if check "$name: the program ends" wait_until 5 not alive "$APP_PID"; then
        wait "$APP_PID"
        status=$?
        check_eq "$name: exit status" 0 $status
        check_eq "$name: no launcher window left" "" "$(launcher_windows)"
    fi
}
quit_with 1 "left click"
quit_with 2 "middle click"
