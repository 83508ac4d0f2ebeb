#!/usr/bin/env bash
# Runs the project's scripts/play and scripts/test on a small project whose source does not
# compile (and then does): both must stop with a non-zero exit and "build failed" before running
# anything, and a build that works prints its progress and runs.
set -u
scripts="$1"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/scripts"
cp "$scripts/deps.sh" "$scripts/play" "$scripts/test" "$root/scripts/"
cat > "$root/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.16)
project(fixture CXX)
add_executable(gullhaven main.cpp)
set_target_properties(gullhaven PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
enable_testing()
add_test(NAME ran COMMAND gullhaven)
CM
echo 'int main() { return not_declared; }' > "$root/main.cpp"
fail=0
for s in play test; do
  out=$("$root/scripts/$s" 2>&1 </dev/null); rc=$?
  if [ "$rc" -eq 0 ]; then echo "scripts/$s: exit 0 after a failed build"; fail=1; fi
  if ! grep -q "build failed" <<<"$out"; then echo "scripts/$s: no \"build failed\":"; echo "$out"; fail=1; fi
  if ! grep -q "not_declared" <<<"$out"; then echo "scripts/$s: the compiler's error is not shown"; fail=1; fi
done
# A stale binary from an earlier build must not run either.
echo 'int main() { return 0; }' > "$root/main.cpp"
out=$("$root/scripts/test" 2>&1 </dev/null) || { echo "scripts/test failed on a good build:"; echo "$out"; fail=1; }
grep -q "Building: " <<<"$out" || { echo "no progress shown:"; echo "$out"; fail=1; }
echo 'int main() { return nope; }' > "$root/main.cpp"
out=$(DISPLAY= WAYLAND_DISPLAY= "$root/scripts/play" 2>&1 </dev/null); rc=$?
if [ "$rc" -eq 0 ] || ! grep -q "build failed" <<<"$out"; then echo "scripts/play ran a stale binary: $out"; fail=1; fi
[ "$fail" -eq 0 ] && echo ok
exit "$fail"
