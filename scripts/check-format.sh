#!/bin/sh
# Checks that the C++ sources git tracks are formatted as .clang-format says (clang-format 14);
# lists each place that differs and exits non-zero when there is one. Changes nothing.
set -eu
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run -Werror --style=file
