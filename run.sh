#!/bin/sh
# Builds the release program and starts it: ./run.sh [document ...]
set -e
cd "$(dirname "$0")"
. ./tools.sh
veltrane_need_packages
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target veltrane
exec build/release/veltrane "$@"
