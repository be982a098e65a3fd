#!/usr/bin/env bash
# Builds the Debian package in a Release build and checks it as the distribution's tools would:
# lintian must report no error and no warning, the desktop entries in it must validate, and every
# program in it must have its manual page and answer --version.
# Usage: check-package.sh [build folder]   (default: build-package; an existing build is reused)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}

cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_WERROR=ON \
    -DORVANTA_BUILD_TESTS=OFF -DORVANTA_BUILD_BENCH=OFF
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB)
packages=("$dir"/*.deb)
if ((${#packages[@]} != 1)); then
    echo "expected one package in $dir, found ${#packages[@]}" >&2
    exit 1
fi
package=${packages[0]}

echo "== lintian $(basename "$package")"
# Exit status 2 on any error or warning; informational notes are shown but pass.
lintian --display-info --fail-on error,warning "$package"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$package" "$contents"

echo "== desktop-file-validate"
desktop_files=("$contents"/usr/share/applications/*.desktop)
desktop-file-validate "${desktop_files[@]}"

echo "== programs"
for program in "$contents"/usr/bin/*; do
    name=$(basename "$program")
    test -f "$contents/usr/share/man/man1/$name.1.gz" || {
        echo "$name has no manual page" >&2
        exit 1
    }
    # The packaged program runs against the system's libraries; --version needs no display.
    version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version)
    echo "$version"
    [[ $version == "$name "* ]] || {
        echo "$name --version printed: $version" >&2
        exit 1
    }
done
echo "package checks passed"
