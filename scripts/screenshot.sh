#!/usr/bin/env bash
# Makes docs/screenshot.png from the real program: builds it if needed (in build/, as run.sh does),
# makes three small recordings in a temporary folder, starts the program under a virtual display
# with that folder on its command line, and captures its window.
#   bash scripts/screenshot.sh [SCALE]
#   bash scripts/screenshot.sh overview
#   bash scripts/screenshot.sh fit
#   bash scripts/screenshot.sh storyboard
#   bash scripts/screenshot.sh description
#   bash scripts/screenshot.sh pinned
#   bash scripts/screenshot.sh full
# SCALE is the display scale as Qt's QT_SCALE_FACTOR takes it (1.25, 1.5, 2, ...); at any other
# than 1 the picture is docs/screenshot-<percent>.png, 200 for 2. "overview" makes fourteen
# recordings instead, takes one's description away once the window shows them, types G and marks
# three sets, and writes docs/screenshot-overview.png. "fit" makes the stills 1920 x 1080, as an
# HD camera takes them, types F and writes docs/screenshot-fit.png. "storyboard" gives the sets a
# 20 s clip of a ball crossing the scene under the camera's clock, types S and writes
# docs/screenshot-storyboard.png. "description" shows a plate recording with its description
# panel (I) and writes docs/screenshot-description.png; "pinned" pins its trigger and plate with two
# clicks on the panel, opens the overview of fourteen recordings and writes
# docs/screenshot-pinned.png.
# "full" makes the stills 1920 x 1080 on a screen of that size, types F11 and writes the whole
# screen to docs/screenshot-full.png. ORVANTA_SCREENSHOT_DISPLAY=N puts the virtual display on :N
# instead of the first free one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
overview=false
fit=false
storyboard=false
description=false
pinned=false
full=false
if [[ ${1:-} == description ]]; then
    description=true
    shift
elif [[ ${1:-} == pinned ]]; then
    pinned=true
    overview=true
    shift
elif [[ ${1:-} == overview ]]; then
    overview=true
    shift
elif [[ ${1:-} == fit ]]; then
    fit=true
    shift
elif [[ ${1:-} == storyboard ]]; then
    storyboard=true
    shift
elif [[ ${1:-} == full ]]; then
    full=true
    shift
fi
scale=${1:-1}
percent=$(awk -v scale="$scale" 'BEGIN { if (scale !~ /^[0-9]+([.][0-9]+)?$/ || scale <= 0) exit 1;
                                         printf "%d", scale * 100 + 0.5 }') || {
    echo "usage: screenshot.sh [SCALE], SCALE a number such as 1.5" >&2
    exit 2
}
if $pinned; then
    picture=screenshot-pinned.png
elif $description; then
    picture=screenshot-description.png
elif $overview; then
    picture=screenshot-overview.png
elif $fit; then
    picture=screenshot-fit.png
elif $storyboard; then
    picture=screenshot-storyboard.png
elif $full; then
    picture=screenshot-full.png
elif ((percent == 100)); then
    picture=screenshot.png
else
    picture=screenshot-$percent.png
fi

bash "$root/scripts/packages.sh" --screenshot
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF
cmake --build "$root/build" --target orvanta

work=$(mktemp -d)
# The status bar shows this folder, so it is the same at every run; no underscore in it, as the
# underscores of the names decide the sets.
recordings=/tmp/orvanta-recordings
rm -rf "$recordings"
mkdir "$recordings"
pids=()
cleanup() {
    # The program before its display.
    for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
        kill "${pids[index]}" 2>/dev/null || true
        wait "${pids[index]}" 2>/dev/null || true
    done
    rm -rf "$work" "$recordings"
}
trap cleanup EXIT

# A still as a camera by a gate might take it: sky, hills, a lamp, and the time stamped in. The
# scene is drawn at 720 x 576 and scaled to the camera's size; the stamp is set at that size.
size=720x576 stamp_at='16,556' stamp_points=18
if $fit || $full; then
    size=1920x1080 stamp_at='40,1048' stamp_points=44
fi
still() {
    local out=$1 hills=$2 stamp=$3
    convert -size 720x576 gradient:'#5d8fc9'-'#dbe9f6' \
        -fill "$hills" -draw 'polygon 0,380 140,318 290,352 450,290 600,336 720,300 720,576 0,576' \
        -fill '#6b5a43' -draw 'rectangle 0,470 720,576' \
        -fill '#3c3c3c' -draw 'rectangle 512,250 520,470' \
        -fill '#ffe27a' -draw 'circle 516,242 528,242' \
        -resize "$size!" \
        -fill '#ffffff' -undercolor '#00000099' -font DejaVu-Sans-Mono -pointsize "$stamp_points" \
        -draw "text $stamp_at ' $stamp '" \
        -type TrueColor "$out"
}
sets=(gate_0301_2215:'#4f7f3a':'2026-03-01 22:15' yard_0301_2231:'#667f3a':'2026-03-01 22:31'
    dock_0302_0610:'#3a7f62':'2026-03-02 06:10')
if $overview; then
    # A night's recordings from four cameras.
    hills=('#4f7f3a' '#667f3a' '#3a7f62' '#7f6d3a')
    sets=()
    camera=(gate yard dock lane)
    for index in $(seq 0 13); do
        minute=$((10 + index * 3))
        name=${camera[index % 4]}$((index / 4 + 1))_0301_22$minute
        sets+=("$name:${hills[index % 4]}:2026-03-01 22:$minute")
    done
fi
for set in "${sets[@]}"; do
    IFS=: read -r name hills stamp <<<"$set"
    still "$recordings/$name.jpg" "$hills" "$stamp"
    still "BMP3:$recordings/$name.bmp" "$hills" "$stamp"
    cp "$root/tests/fixtures/clips/mjpeg.avi" "$recordings/$name.avi"
    # Why it was recorded: every third a plate read at the gate, the others motion.
    number=$(( $(printf '%s' "$name" | cksum | cut -d' ' -f1) % 900 + 100 ))
    if [[ $name == gate* || $name == dock* ]]; then
        event="<Trigger>plate read</Trigger><Object>car</Object><Plate>TJ-${number}-L</Plate>"
    else
        event="<Trigger>motion</Trigger><Object>person</Object>"
    fi
    printf '<Event camera="%s"><Start>%s</Start>%s<Confidence>0.%02d</Confidence><Speed unit="km/h">%d</Speed></Event>\n' \
        "${name%%_*}" "${stamp/ /T}" "$event" $((number % 30 + 70)) $((number % 40 + 10)) \
        >"$recordings/$name.xml"
done

if $storyboard; then
    # Twenty seconds at 10 frames a second, the clip's time burnt in at the top-left as a camera's
    # clock is (the clip's own time, so the picture is the same at every run), for every
    # set.
    gst-launch-1.0 -q videotestsrc pattern=ball motion=sweep background-color=0xff5d8fc9 \
        foreground-color=0xffffe27a num-buffers=200 ! video/x-raw,width=720,height=576,framerate=10/1 \
        ! timeoverlay valignment=top halignment=left \
        'font-desc=Sans 16' shaded-background=true ! videoconvert ! jpegenc ! avimux \
        ! filesink location="$work/clip.avi"
    for set in "${sets[@]}"; do
        cp "$work/clip.avi" "$recordings/${set%%:*}.avi"
    done
fi

# Room for the window at twice its size; full screen, a monitor's.
screen=2048x1536x24
if $full; then
    screen=1920x1080x24
fi
if [[ -n ${ORVANTA_SCREENSHOT_DISPLAY:-} ]]; then
    Xvfb ":$ORVANTA_SCREENSHOT_DISPLAY" -screen 0 "$screen" -nolisten tcp &
    pids+=($!)
    echo "$ORVANTA_SCREENSHOT_DISPLAY" >"$work/display"
    sleep 1
else
    # A virtual display of its own; -displayfd tells which number it took.
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
fi
display=:$(cat "$work/display")

DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$root/build/src/window/orvanta" "$recordings" &
pids+=($!)
window=
for _ in $(seq 100); do
    # The title ends in the program's name; it begins with the shown set's.
    window=$(xwininfo -display "$display" -root -children 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "[^"]*Orvanta": .*/\1/p' | head -n 1) && [[ -n $window ]] && break
    sleep 0.1
done
[[ -n $window ]] || {
    echo "the window did not appear" >&2
    exit 1
}
# The first set's still is read and drawn once the window is up.
sleep 2
# The panel's rows, from the top of the picture area: margin, then a row of the window's font each.
row_y() { echo $((39 + 8 + $1 * 13 + 6)); }
if $description || $pinned; then
    DISPLAY=$display xdotool windowfocus --sync "$window" key i
    sleep 1
fi
if $pinned; then
    # The trigger (third row) and the plate (fifth) pinned to the overview's cells.
    for row in 2 4; do
        DISPLAY=$display xdotool mousemove --window "$window" 600 "$(row_y $row)" click 1
        sleep 0.5
    done
    DISPLAY=$display xdotool windowfocus --sync "$window" key i
    sleep 0.5
fi
if $overview && ! $pinned; then
    # One recording loses its description while the window watches the folder: it is shown
    # incomplete, and no question is asked.
    rm "$recordings/yard2_0301_2225.xml"
    # The overview, the cursor on the sixth set, the second, fourth and fifth marked.
    keys=(g Right space Right Right space Right space Right)
    DISPLAY=$display xdotool windowfocus --sync "$window" key --delay 150 "${keys[@]}"
    sleep 2
fi
if $pinned; then
    DISPLAY=$display xdotool windowfocus --sync "$window" key --delay 150 g Right Right
    sleep 2
fi
if $fit; then
    DISPLAY=$display xdotool windowfocus --sync "$window" key f
    sleep 2
fi
if $storyboard; then
    DISPLAY=$display xdotool windowfocus --sync "$window" key s
    sleep 3
fi
if $full; then
    DISPLAY=$display xdotool windowfocus --sync "$window" key F11
    sleep 2
    # The full-screen window covers the whole screen.
    window=root
fi
import -display "$display" -window "$window" "$work/window.png"
mkdir -p "$root/docs"
# No time stamps in the file, so that an unchanged window gives an unchanged file.
convert "$work/window.png" -strip "$root/docs/$picture"
echo "wrote docs/$picture"
