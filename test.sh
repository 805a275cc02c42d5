#!/bin/sh
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them.
set -e
cd "$(dirname "$0")"
. ./tools.sh
veltrane_need_packages
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON \
      -DVELTRANE_TESTS=ON -DVELTRANE_BENCH=ON >/dev/null
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
(cd build/test && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?

# Every benchmark program once, briefly: its smallest case for the shortest
# time, so that a benchmark that can no longer set itself up fails here. A
# benchmark fails when its program ends badly, runs no case, or reports an
# error from a case (SkipWithError: "error_occurred" in its JSON output).
for bench in build/test/bench/bench_*; do
  [ -x "$bench" ] || continue
  name=${bench##*/}
  case "$name" in
    bench_ReaderBench | bench_WriterBench) filter='/2500$' ;;
    bench_RouteBench) filter='/10000$|BM_LinkRoutedLines' ;;
    bench_SymbolInsertBench) filter='/2000$' ;;
    bench_PrintBench) filter='WithText' ;;
    *) filter='.' ;;
  esac
  rm -f "$bench.json"
  if "$bench" --benchmark_filter="$filter" --benchmark_min_time=0.001 \
        --benchmark_out="$bench.json" --benchmark_out_format=json >"$bench.log" 2>&1 &&
     grep -q '"name"' "$bench.json" && ! grep -q '"error_occurred": true' "$bench.json"; then
    echo "Benchmark $name: ran"
  else
    tail -n 20 "$bench.log"
    grep -h '"error_message"' "$bench.json" 2>/dev/null || true
    echo "Benchmark $name failed; its output is in $bench.log" >&2
    status=1
  fi
done

# A short run of the document reader's fuzz target (clang and libFuzzer), on
# a corpus of our own documents that the target writes first. VELTRANE_FUZZ_SECONDS
# sets how long (default 5; 0 skips the run).
seconds="${VELTRANE_FUZZ_SECONDS:-5}"
if [ "$status" = 0 ] && [ "$seconds" != 0 ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELTRANE_FUZZ=ON >/dev/null
  cmake --build build/fuzz --target fuzz_DocumentFuzz
  corpus=build/fuzz/corpus/document
  rm -rf "$corpus" && mkdir -p "$corpus"
  if VELTRANE_FUZZ_SEEDS="$corpus" build/fuzz/fuzz/fuzz_DocumentFuzz -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix=build/fuzz/ "$corpus" >build/fuzz/document-fuzz.log 2>&1; then
    echo "Document fuzzing: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' build/fuzz/document-fuzz.log)"
  else
    tail -n 40 build/fuzz/document-fuzz.log
    echo "Document fuzzing failed; the input is in build/fuzz/" >&2
    status=1
  fi
fi
exit "$status"
