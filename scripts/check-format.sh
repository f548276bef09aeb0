#!/usr/bin/env bash
# Fails, naming the lines, where a tracked C++ source differs from the layout .clang-format gives.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
