# Shared by scripts/sanitize and scripts/fuzz (sourced, not run): the clang build trees
# and how their programs run.
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer + leak checker, and the
#                libFuzzer targets; asserts on (-O1, line tables for the reports)
#   build-tsan/  ThreadSanitizer, of which only the threading tests are built
# Both are unity builds (WATERTREE_UNITY_BUILD): they are built whole, never file by file.

jobs=$(nproc 2>/dev/null || echo 2)
root=$(pwd)

# Any finding stops the program with a non-zero exit: an error, undefined behaviour, a leak.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lib/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/lib/tsan.supp"

clang_tree() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
    -DWATERTREE_BUILD_BENCH=OFF -DWATERTREE_JVM_TESTS=OFF -DWATERTREE_UNITY_BUILD=ON \
    -DWATERTREE_WERROR="$([ "${WATERTREE_WERROR:-0}" = 1 ] && echo ON || echo OFF)" "$@" >/dev/null
}

asan_tree() { clang_tree build-asan -DWATERTREE_SANITIZE=address -DWATERTREE_FUZZ=ON; }
tsan_tree() { clang_tree build-tsan -DWATERTREE_SANITIZE=thread -DWATERTREE_FUZZ=OFF; }

# Every target with a seed corpus under fuzz/corpus/.
fuzz_targets() {
  local d
  for d in fuzz/corpus/*/; do basename "$d"; done
}

# run_fuzzers SECONDS NAME...: fuzzes each target of build-asan for SECONDS, as many at
# once as there are cores. New inputs go to build-asan/fuzz-work/NAME (kept between runs;
# the committed corpus is only read), a crashing input to build-asan/fuzz-artifacts/NAME/;
# fuzz/dict/NAME.dict, when there is one, gives the tokens of the format.
# Returns non-zero when any target found something.
run_fuzzers() {
  local seconds=$1
  shift
  local name failed=() running=0
  mkdir -p build-asan/fuzz-logs
  for name in "$@"; do
    mkdir -p "build-asan/fuzz-work/$name" "build-asan/fuzz-artifacts/$name"
    rm -f "build-asan/fuzz-logs/$name.rc"
    local dict=()
    [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="fuzz/dict/$name.dict")
    (
      rc=0
      "build-asan/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -print_final_stats=1 -artifact_prefix="build-asan/fuzz-artifacts/$name/" \
        "${dict[@]}" "build-asan/fuzz-work/$name" "fuzz/corpus/$name" >"build-asan/fuzz-logs/$name.log" 2>&1 || rc=$?
      echo "$rc" >"build-asan/fuzz-logs/$name.rc"
    ) &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  wait
  for name in "$@"; do
    local log="build-asan/fuzz-logs/$name.log"
    if [ "$(cat "build-asan/fuzz-logs/$name.rc" 2>/dev/null)" = "0" ]; then
      echo "fuzz $name: ${seconds} s, $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs, nothing found"
    else
      failed+=("$name")
      echo "fuzz $name: FOUND A FAULT ($log):"
      tail -n 60 "$log" | sed 's/^/    /'
      echo "    the input is in build-asan/fuzz-artifacts/$name/; once fixed, keep it in fuzz/corpus/$name/"
    fi
  done
  [ ${#failed[@]} -eq 0 ]
}
