#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, gui and end-to-end, then the unit
# tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

echo "== format"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror $files
# Qt Test's checking macros report to Qt Test, not to GoogleTest: in our tests a failing one passes.
if grep -nE '\b(QTRY_[A-Z_]+|QVERIFY[A-Z_0-9]*|QCOMPARE[A-Z_]*)\(' $(git ls-files 'tests/*.cpp' 'tests/*.h'); then
  echo "use EXPECT_TRUE(QTest::qWaitFor(...)) and GoogleTest's checks instead of Qt Test's macros"
  exit 1
fi

echo "== build"
bash scripts/build.sh build

echo "== sanitizers (unit tests)"
bash scripts/build.sh build-asan -DVOPAKI_SANITIZE=ON >/dev/null
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 build-asan/tests/unit_tests --gtest_brief=1

echo "== fuzz"
cmake -S . -B build-fuzz -DVOPAKI_FUZZ=ON -DVOPAKI_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_profile fuzz_lnk fuzz_desktop >/dev/null
for seeds in profile lnk desktop; do
  target=fuzz_$seeds
  mkdir -p build-fuzz/corpus-$seeds
  build-fuzz/tests/fuzz/$target -max_total_time="${FUZZ_SECONDS:-20}" -rss_limit_mb=2048 \
    build-fuzz/corpus-$seeds tests/fuzz/seeds/$seeds >/dev/null 2>build-fuzz/$target.log \
    || { tail -50 build-fuzz/$target.log; exit 1; }
  echo "$target: $(grep -o 'Done [0-9]* runs' build-fuzz/$target.log | tail -1), no crash"
done

echo "== tests"
cd build
ctest --output-on-failure --timeout 900
