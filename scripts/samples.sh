#!/usr/bin/env bash
# Makes a small folder of sample recordings once and prints its path: a dozen sets from three
# cameras, each still with the camera's clock burned in at the top-left as cameras do, short MJPEG
# clips, and one recording still being written (its clip and description, no stills yet).
#   bash scripts/samples.sh [FOLDER]
# FOLDER defaults to orvanta/samples in the user's cache folder. A folder made before is kept.
set -euo pipefail
folder=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta/samples}
if [[ -d $folder ]]; then
    echo "$folder"
    exit 0
fi
for tool in gst-launch-1.0 gst-inspect-1.0; do
    command -v "$tool" >/dev/null || {
        echo "samples.sh: $tool is missing (bash scripts/packages.sh installs it)" >&2
        exit 1
    }
done
gst-inspect-1.0 textoverlay >/dev/null 2>&1 || {
    echo "samples.sh: GStreamer's text overlay is missing (bash scripts/packages.sh installs it)" >&2
    exit 1
}

echo "Making sample recordings in $folder…" >&2
# Made beside the folder and moved into place whole, so an interrupted run leaves no half set.
mkdir -p "$(dirname "$folder")"
work=$(mktemp -d "$folder.XXXXXX")
trap 'rm -rf "$work"' EXIT

size='width=720,height=576'
# Each argument is one token of the pipeline: gst-launch quotes what it holds, spaces included.
overlay=(valignment=top halignment=left 'font-desc=Sans 16' shaded-background=true)
# still OUT PATTERN STAMP: a still of the camera's picture with its clock; the kind comes from OUT.
still() {
    local out=$1 pattern=$2 stamp=$3 encoder=(jpegenc)
    [[ $out == *.bmp ]] && encoder=(video/x-raw,format=BGR ! avenc_bmp)
    gst-launch-1.0 -q videotestsrc pattern="$pattern" num-buffers=1 ! "video/x-raw,$size" \
        ! textoverlay "text=$stamp" "${overlay[@]}" ! videoconvert ! "${encoder[@]}" \
        ! filesink "location=$out"
}
# clip OUT PATTERN: two seconds of the camera's picture at 25 frames a second, its clock running.
clip() {
    local out=$1 pattern=$2
    gst-launch-1.0 -q videotestsrc pattern="$pattern" num-buffers=50 \
        ! "video/x-raw,$size,framerate=25/1" \
        ! clockoverlay 'time-format=%Y-%m-%d %H:%M:%S' "${overlay[@]}" \
        ! videoconvert ! jpegenc ! avimux ! filesink "location=$out"
}

# Each file is made by a pipeline of its own, all at once: most of a pipeline's time is waiting.
jobs=()
cameras=(cam1:gate:smpte cam2:yard:pinwheel cam3:dock:ball)
for index in $(seq 0 11); do
    IFS=: read -r camera place pattern <<<"${cameras[index % 3]}"
    time=$(printf '08%02d%02d' $((10 + index * 4)) $((index * 7 % 60)))
    stamp="${camera^^} ${place^^}  2026-12-16 ${time:0:2}:${time:2:2}:${time:4:2}"
    # The prefix, and so the set, is the name up to its second underscore.
    name="$work/${camera}_1216-${time}_$place"
    # Why it was recorded, as recorders write it: a trigger, what was seen, a plate now and then.
    triggers=(motion line plate)
    trigger=${triggers[index % 3]}
    plate=''
    [[ $trigger == plate ]] && plate=$(printf '<Plate>TJ-%03d-L</Plate>' $((501 + index)))
    printf '<Event camera="%s" place="%s"><Start>2026-12-16T%s</Start><Trigger>%s</Trigger>%s<Object>%s</Object><Confidence>0.%02d</Confidence></Event>\n' \
        "$camera" "$place" "${time:0:2}:${time:2:2}:${time:4:2}" "$trigger" "$plate" \
        "$([[ $trigger == motion ]] && echo person || echo car)" $((70 + index * 2)) >"$name.xml"
    clip "$name.avi" "$pattern" &
    jobs+=($!)
    # The last recording is still being written: no stills yet.
    if ((index < 11)); then
        still "$name.jpg" "$pattern" "$stamp" &
        jobs+=($!)
        still "$name.bmp" "$pattern" "$stamp" &
        jobs+=($!)
    fi
done
for job in "${jobs[@]}"; do
    wait "$job" || {
        echo "samples.sh: a sample could not be made" >&2
        exit 1
    }
done
chmod 755 "$work"
mv "$work" "$folder"
trap - EXIT
echo "$folder"
