#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Warnings stay
# warnings here, even in a build folder the test command configured.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELPORA_WERROR=OFF >/dev/null
cmake --build build -j2 --target Kelpora
exec ./build/Kelpora
