#!/usr/bin/env bash
# Checks the documents as their readers meet them: every relative link of README.md and docs/
# leads to a file that exists, and to a heading of it when it names one; the README stays short;
# each manual page names every other one under SEE ALSO.
# Usage: check_documents.sh ROOT
set -uo pipefail
root=${1:?usage: check_documents.sh ROOT}
readme_limit=120
faults=0

fault() {
    echo "$1" >&2
    faults=$((faults + 1))
}

# The anchor a heading gets: lower case, punctuation dropped, spaces turned into hyphens.
anchors_of() {
    grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//' | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

mapfile -t documents < <(cd "$root" && { echo README.md; find docs -name '*.md'; } | sort)
for document in "${documents[@]}"; do
    [[ -f $root/$document ]] || {
        fault "$document: missing"
        continue
    }
    folder=$(dirname "$root/$document")
    # Links outside fenced code: ](target) and ](target "title").
    mapfile -t targets < <(awk '/^ *```/ { fenced = !fenced; next } !fenced' "$root/$document" |
        grep -oE '\]\([^) ]+' | sed -E 's/^\]\(//')
    for target in "${targets[@]}"; do
        case $target in
        http://* | https://* | mailto:*) continue ;;
        esac
        file=${target%%#*}
        anchor=
        [[ $target == *'#'* ]] && anchor=${target#*#}
        if [[ -z $file ]]; then
            path=$root/$document
        else
            path=$folder/$file
        fi
        if [[ ! -e $path ]]; then
            fault "$document: link to $target: no such file"
        elif [[ -n $anchor ]] && ! anchors_of "$path" | grep -qxF -- "$anchor"; then
            fault "$document: link to $target: no such heading"
        fi
    done
done

lines=$(wc -l <"$root/README.md")
((lines <= readme_limit)) || fault "README.md: $lines lines, more than $readme_limit"

mapfile -t pages < <(cd "$root/docs/man" && ls -- *.[1-8].in)
((${#pages[@]} >= 2)) || fault "docs/man: expected the manual pages of both programs"
for page in "${pages[@]}"; do
    # SEE ALSO up to the next section or the end.
    see_also=$(sed -n '/^\.SH "\{0,1\}SEE ALSO/,/^\.SH [^S]/p' "$root/docs/man/$page")
    [[ -n $see_also ]] || fault "docs/man/$page: no SEE ALSO section"
    for other in "${pages[@]}"; do
        [[ $other == "$page" ]] && continue
        name=${other%.in}
        reference="^\\.BR ${name%.*} \\(${name##*.}\\)"
        grep -qE "$reference" <<<"$see_also" || fault "docs/man/$page: SEE ALSO does not name $name"
    done
done

if ((faults > 0)); then
    echo "$faults faults in the documents" >&2
    exit 1
fi
echo "${#documents[@]} documents and ${#pages[@]} manual pages checked"
