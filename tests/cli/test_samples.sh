#!/usr/bin/env bash
# The sample recordings that run.sh opens on a first start: made once, into a folder whose name has
# a space, a dozen sets from three cameras that orvanta-sets files as the window does, one of them
# still being written; a second run keeps what the first made.
#   test_samples.sh ORVANTA_SETS SAMPLES_SCRIPT
set -euo pipefail
sets=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/sample recordings"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[[ $(bash "$script" "$folder" 2>/dev/null) == "$folder" ]] || fail "the folder's path is not printed"
listing=$("$sets" list "$folder")
[[ $(grep -c . <<<"$listing") == 12 ]] || fail "not twelve sets: $listing"
[[ $(grep -c '^complete' <<<"$listing") == 11 ]] || fail "not eleven complete sets: $listing"
grep -q $'^incomplete\t.*\tavi,xml$' <<<"$listing" || fail "no set still being written: $listing"
for camera in cam1 cam2 cam3; do
    [[ $(grep -c "/${camera}_" <<<"$listing") == 4 ]] || fail "$camera has not four sets"
done
for file in "$folder"/*; do
    case $file in
    *.jpg) magic=$'\xff\xd8\xff' ;;
    *.bmp) magic=BM ;;
    *.avi) magic=RIFF ;;
    *.xml) magic='<Event ' ;;
    *) fail "unexpected file $file" ;;
    esac
    [[ $(head -c ${#magic} "$file" | LC_ALL=C tr -d '\0') == "$magic" ]] || fail "$file is not what its kind says"
done

touch "$folder/kept"
[[ $(bash "$script" "$folder" 2>&1) == "$folder" ]] || fail "a second run did not just print the folder"
[[ -e $folder/kept ]] || fail "a second run made the folder anew"
[[ -z $(find "$work" -mindepth 1 -maxdepth 1 ! -name 'sample recordings') ]] || fail "work left beside the folder"
echo "sample recordings: passed"
