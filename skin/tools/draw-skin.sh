#!/usr/bin/env bash
# Builds the drawing programs in a temporary folder and draws the skin pictures into skin/png/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for tool in DrawSkin DrawMainSkin DrawStudySkin DrawTeacherSkin DrawExamSkin DrawHomeSkin DrawReviewSkin DrawContestSkin DrawCenterSkin DrawRoleSkin DrawRankSkin DrawWordSkin DrawCommentSkin; do
  g++ -std=c++17 -fPIC -O1 -o "$work/$tool" "$here/$tool.cpp" $(pkg-config --cflags --libs Qt6Gui)
  QT_QPA_PLATFORM=offscreen "$work/$tool" "$here/.."
done
