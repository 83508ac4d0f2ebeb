# Shared by scripts/play and scripts/test: makes sure the Debian packages the build needs are there.
# Sourced, not run.
GH_PACKAGES="g++ cmake make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
flatbuffers-compiler libflatbuffers-dev nettle-dev nlohmann-json3-dev libcurl4-openssl-dev libtweeny-dev \
fonts-noto-cjk libgtest-dev libgmock-dev libbenchmark-dev \
libcpp-httplib-dev libsqlite3-dev"

gh_ensure_deps() {
  local missing=()
  for p in $GH_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
      echo "apt-get install failed" >&2; return 1; }
  else
    echo "Missing packages. Run as root:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

# Compile jobs: one per core, but no more than the free memory holds (about 1.5 GB for each of
# the heaviest compiles), so a first build never runs the machine out of memory.
gh_jobs() {
  local cores avail_kb by_mem jobs
  cores=$(nproc 2>/dev/null || echo 2)
  avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null)
  jobs=$cores
  if [ -n "$avail_kb" ]; then
    by_mem=$(( avail_kb / (1536 * 1024) ))
    [ "$by_mem" -lt "$jobs" ] && jobs=$by_mem
  fi
  [ "$jobs" -lt 1 ] && jobs=1
  echo "$jobs"
}

# Turns the build's "[ 42%] ..." lines into a progress line (rewritten in place on a terminal,
# one line every tenth otherwise); everything else (warnings, errors) is shown as it comes.
gh_progress() {
  local tty=0
  [ -t 1 ] && tty=1
  awk -v tty="$tty" -v last=-10 '
    /^\[ *[0-9]+%\]/ {
      match($0, /[0-9]+%/); p = substr($0, RSTART, RLENGTH - 1) + 0
      if (tty) { printf "\rBuilding: %3d%%", p; shown = 1 }
      else if (p >= last + 10) { printf "Building: %d%%\n", p; last = p }
      fflush(); next
    }
    { if (tty && shown) { printf "\r\033[K"; shown = 0 } print; fflush() }
    END { if (tty && shown) printf "\r\033[K" }'
}

# gh_build <build-dir> [cmake args...]: configures and builds; non-zero (and "build failed" from
# the caller) when either step fails, so no stale binary is ever run or tested.
gh_build() {
  local dir="$1"; shift
  local jobs first=""
  [ -f "$dir/CMakeCache.txt" ] || first=1
  cmake -S "$GH_ROOT" -B "$dir" "$@" >/dev/null || return 1
  jobs=$(gh_jobs)
  if [ -n "$first" ]; then
    echo "First build in $dir with $jobs jobs: a few minutes (about 6 on 8 cores), up to 1.5 GB of memory a job."
  fi
  cmake --build "$dir" -j"$jobs" 2>&1 | gh_progress
  return "${PIPESTATUS[0]}"
}
