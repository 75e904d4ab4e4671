#!/usr/bin/env bash
# Builds DrawSkin in a temporary folder and draws the tile pictures into skin/png/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC -O1 -o "$work/DrawSkin" "$here/DrawSkin.cpp" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/DrawSkin" "$here/.."
