#!/usr/bin/env bash
# Installs what is missing, builds Orvanta and starts it on the files and folders given.
#   bash scripts/run.sh [FILE]...
# Without FILE it opens a small folder of sample recordings, made on the first run (samples.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/packages.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF
cmake --build "$root/build" --target orvanta
if (($# == 0)); then
    samples=$(bash "$root/scripts/samples.sh")
    echo "Opening the sample recordings in $samples"
    set -- "$samples"
fi
exec "$root/build/src/window/orvanta" "$@"
