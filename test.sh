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

# ctest gives every test a process of its own; each test program also runs
# once as a whole, side by side, so that no test comes to lean on what
# another left behind.
if [ "$status" = 0 ]; then
  whole=build/test/whole-runs
  rm -rf "$whole" && mkdir -p "$whole"
  for program in build/test/tests/test_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name=$(basename "$program")
    # From the build folder, as ctest runs them: what they leave lands there.
    ( cd build/test && "tests/$name" >"whole-runs/$name.log" 2>&1 || echo "$name" >>"whole-runs/failed" ) &
  done
  wait
  if [ -s "$whole/failed" ]; then
    for name in $(cat "$whole/failed"); do
      tail -n 40 "$whole/$name.log"
      echo "$name failed when run as a whole; its output is in $whole/$name.log" >&2
    done
    status=1
  else
    echo "Whole test programs: all passed"
  fi
fi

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
    bench_ClipboardBench) filter='/1000$' ;;
    bench_BigChartBench) filter='Open|Draw|Save|Write' ;;  # the print cases: bench_PrintBench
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

# A short run of every fuzz target (clang and libFuzzer), each on a corpus of
# its own: the document, printer-record, profile, picture, clipboard and text-paste targets write theirs
# first, the layout target starts from our layouts. VELTRANE_FUZZ_SECONDS sets
# how long each runs (default 5; 0 skips the runs). Document inputs may grow
# to hold a few hundred records of each kind.
seconds="${VELTRANE_FUZZ_SECONDS:-5}"
if [ "$status" = 0 ] && [ "$seconds" != 0 ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELTRANE_FUZZ=ON >/dev/null
  cmake --build build/fuzz --target fuzz_DocumentFuzz fuzz_LayoutFuzz fuzz_PrinterRecordFuzz fuzz_ProfileReader \
    fuzz_PictureFuzz fuzz_ClipboardFuzz fuzz_TextPasteFuzz
  for target in DocumentFuzz:document:131072 LayoutFuzz:layout:16384 PrinterRecordFuzz:printer:4096 \
                ProfileReader:profile:8192 PictureFuzz:picture:65536 ClipboardFuzz:clipboard:65536 \
                TextPasteFuzz:textpaste:65536; do
    name="${target%%:*}"; rest="${target#*:}"; kind="${rest%%:*}"; max_len="${rest#*:}"
    corpus="build/fuzz/corpus/$kind"
    rm -rf "$corpus" && mkdir -p "$corpus"
    if [ "$kind" = layout ]; then cp resources/layouts/*.json resources/native/*.json "$corpus"/; fi
    log="build/fuzz/$kind-fuzz.log"
    if VELTRANE_FUZZ_SEEDS="$corpus" "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
          -max_len="$max_len" -rss_limit_mb=2048 -artifact_prefix="build/fuzz/$kind-" "$corpus" >"$log" 2>&1; then
      echo "Fuzzing $name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
    else
      tail -n 40 "$log"
      echo "Fuzzing $name failed; the input is in build/fuzz/$kind-*" >&2
      status=1
    fi
  done
fi
exit "$status"
