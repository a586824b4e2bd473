#!/usr/bin/env bash
# Qt stays below toolkit/. The public toolkit headers (every toolkit/*.h but qt_support.h and the
# private *_p.h, which only toolkit sources include) and all of app/, calculator/ and dialogs/
# name no Qt type and include neither a Qt header, nor qt_support.h, nor a private header. Prints
# each offending line; fails when there is one.
#
# usage: qt_boundary.sh SOURCE_DIR

set -uo pipefail
cd "${1:?usage: qt_boundary.sh SOURCE_DIR}" || exit 2

# Qt's classes and namespaces (QWidget, Qt::, QtWidgets), its macros and its integer types.
qt_name='(^|[^A-Za-z0-9_])(Q[A-Z][A-Za-z0-9_]*|Qt[A-Za-z0-9_]*|Q_[A-Z0-9_]+|qu?int(8|16|32|64|ptr)|qreal|qsizetype)([^A-Za-z0-9_]|$)'
qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(Q|qt|[^>"]*_p\.h)'

shopt -s nullglob
files=()
for f in toolkit/*.h; do
    case "$f" in
        toolkit/qt_support.h | *_p.h) ;;
        *) files+=("$f") ;;
    esac
done
files+=(app/*.h app/*.cpp calculator/*.h calculator/*.cpp dialogs/*.h dialogs/*.cpp)

# A check that finds nothing to read would pass for the wrong reason.
if [ "${#files[@]}" -lt 10 ] || [ ! -f toolkit/rect_control.h ]; then
    echo "qt_boundary: the sources are not where expected in $PWD" >&2
    exit 2
fi

found=0
for f in "${files[@]}"; do
    # Comments may speak of Qt; code may not.
    hits="$(sed -e 's|//.*$||' "$f" | grep -nE -e "$qt_name" -e "$qt_include")"
    if [ -n "$hits" ]; then
        sed -e "s|^|$f:|" <<<"$hits"
        found=1
    fi
done
if [ "$found" -ne 0 ]; then
    echo "qt_boundary: Qt above toolkit/; Qt-level access belongs in toolkit/qt_support.h or a private *_p.h" >&2
    exit 1
fi
echo "qt_boundary: ${#files[@]} files name no Qt type and include no Qt header"
