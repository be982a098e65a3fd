#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain build and one under
# AddressSanitizer and UndefinedBehaviorSanitizer. Last, builds the Debian package and checks it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/packages.sh"

echo "== clang-format check"
# Found with find, not git: a fresh machine may have no git, and a listing that fails or comes
# back empty must stop the run rather than check nothing.
listing=$(cd "$root" && find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
mapfile -t sources <<<"$listing"
if [[ -z $listing ]]; then
    echo "clang-format check: found no source file to check" >&2
    exit 1
fi
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}")
echo "${#sources[@]} files formatted"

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

# The plain suite builds the benchmarks and so runs the bench label too: each benchmark once at
# its smallest size. The sanitized one leaves them out.
run_suite plain -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite sanitized -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON -DORVANTA_BUILD_BENCH=OFF

echo "== package"
bash "$root/scripts/check-package.sh" "$root/build-test-package"
