#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain build and one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Last, builds the Debian package and checks it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/packages.sh"

echo "== clang-format check"
mapfile -t sources < <(cd "$root" && git ls-files -co --exclude-standard \
    '*.cpp' '*.h' | grep -v '^build')
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}")

run_suite() {
    local name=$1
    shift
    local dir="$root/build-test-$name"
    echo "== $name build"
    cmake -S "$root" -B "$dir" -G Ninja -DORVANTA_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    echo "== $name tests"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_suite plain -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite sanitized -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON -DORVANTA_BUILD_BENCH=OFF

echo "== package"
bash "$root/scripts/check-package.sh" "$root/build-test-package"
