#!/usr/bin/env bash
# Checks every tracked C++ source and header against .clang-format with
# clang-format 14 (scripts/install-deps.sh installs it); lists the files that
# differ and fails. `clang-format-14 -i FILE...` formats them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if ! command -v clang-format-14 > /dev/null; then
    echo "check-format: clang-format-14 is missing: run scripts/install-deps.sh" >&2
    exit 1
fi

git rev-parse --is-inside-work-tree > /dev/null \
    || { echo "check-format: $root is no git checkout" >&2; exit 1; }
mapfile -d '' -t files < <(git ls-files -z -- '*.cpp' '*.h')

offending=()
for file in "${files[@]}"; do
    [ -f "$file" ] || continue # deleted in the working tree, not yet in the index
    if ! output=$(clang-format-14 --style=file --dry-run --Werror "$file" 2>&1); then
        # Anything but a formatting difference (an unreadable .clang-format, say) is shown.
        grep -q 'clang-format-violations' <<<"$output" || echo "$output" >&2
        offending+=("$file")
    fi
done

if [ ${#offending[@]} -gt 0 ]; then
    echo "check-format: these files differ from .clang-format:" >&2
    printf '    %s\n' "${offending[@]}" >&2
    exit 1
fi
