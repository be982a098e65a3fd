#!/usr/bin/env bash
# The Debian 12 packages Orvanta needs to build, test and run; installs only the missing ones.
# Usage: packages.sh [--screenshot]
set -euo pipefail

ORVANTA_PACKAGES=(
    # toolchain and test tools
    cmake ninja-build g++ pkg-config clang-format libgtest-dev libbenchmark-dev
    # Qt 6 and the pieces the window uses (Qt Svg only renders the artwork at build time)
    qt6-base-dev qt6-svg-dev qt6-qpa-plugins
    # clip playback on GStreamer, and its tools that make the longer test clips
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    gstreamer1.0-libav
    # x264, for the 8K H.264 clips the clip-memory test and bench_clip make: OpenH264 encodes at
    # most 4096 x 2304
    gstreamer1.0-plugins-ugly
    # the clock the sample recordings carry on every still and clip (scripts/samples.sh)
    gstreamer1.0-x
    # JPEG stills: libjpeg-turbo's own interface, which decodes only the part that is shown
    libjpeg62-turbo-dev
    # the Tahoma the window's captions are laid out for; fontconfig, read ahead of Qt at start-up
    fonts-wine libfontconfig-dev
    # baseline decoder for the still benchmark and the JPEG reader's tests; the session bus the
    # start-up benchmark runs, as a desktop session has one
    libturbojpeg0-dev dbus-daemon
    # the X connection the window hands its first frame on, in memory shared with the server, and
    # the benchmarks watch windows on
    libxcb1-dev libxcb-shm0-dev
    # the walk benchmark types Page Down through XTest, keysyms from the X protocol headers, and
    # runs the program on a virtual display (start-up and walk benchmarks, and the screenshot)
    libxcb-xtest0-dev x11proto-dev xvfb
    # the share that stalls on command in the tests, and its mounting helper for ordinary users
    libfuse3-dev fuse3
    # the Debian package: library dependencies, and the checks of it, its desktop entry, its
    # metainfo and its manual pages
    dpkg-dev lintian desktop-file-utils appstream groff-base
)
# Only scripts/screenshot.sh needs these: a window capture, image tools, and keys typed into the
# window for the overview's picture.
if [[ ${1:-} == --screenshot ]]; then
    ORVANTA_PACKAGES+=(x11-utils imagemagick xdotool)
fi

missing=()
for package in "${ORVANTA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    echo "Installing missing packages: ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
