#!/usr/bin/env bash
# Checks that each folder of src/ includes only from its own layer and the layers below it:
#   settings, platform  <  items  <  window, services, dialogs  <  app
# (hook, the keyboard-hook library, stands beside them and uses settings and platform only).
# Below the forms (settings, platform, items) no file includes a Qt Widgets header; give the QtWidgets
# include folder as the second argument to have that checked too.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
widgets=${2:-}
cd "$src"

allowed() { # folder -> the folders it may include from
    case $1 in
    settings | platform) echo "settings platform" ;;
    hook) echo "hook settings platform" ;;
    items) echo "items settings platform" ;;
    window | services | dialogs) echo "window services dialogs items settings platform" ;;
    app) echo "app window services dialogs items settings platform" ;;
    *) echo "" ;;
    esac
}

status=0
for file in $(find . -name '*.cpp' -o -name '*.h' | sort); do
    folder=$(echo "$file" | cut -d/ -f2)
    ok=$(allowed "$folder")
    if [ -z "$ok" ]; then
        echo "$file: the folder $folder has no place among the layers"
        status=1
        continue
    fi
    while IFS= read -r included; do
        target=${included%%/*}
        [ "$target" = "$included" ] && continue # a file beside it
        if ! [[ " $ok " == *" $target "* ]]; then
            echo "$file includes $included: $folder may include only from: $ok"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    case $folder in
    settings | platform | items) ;;
    *) continue ;;
    esac
    [ -n "$widgets" ] || continue
    while IFS= read -r header; do
        name=${header#QtWidgets/}
        if [ -e "$widgets/$name" ]; then
            echo "$file includes <$header>: no widgets below the forms"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done
[ $status -eq 0 ] && echo "layers: every include goes to the same layer or one below"
exit $status
