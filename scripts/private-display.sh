# Sourced by the screenshot scripts: starts Xvfb on a free display, for the pictures only.
#   start_private_display WORK   sets XVFB (its pid) and DISPLAY_NUMBER; WORK is a scratch folder.
start_private_display() {
    # Xvfb picks a free display and writes its number once it is ready.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    XVFB=$!
    for _ in $(seq 50); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    DISPLAY_NUMBER=$(head -n1 "$1/display")
}
