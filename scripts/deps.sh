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

gh_build() { # gh_build <build-dir> [cmake args...]
  local dir="$1"; shift
  cmake -S "$GH_ROOT" -B "$dir" "$@" >/dev/null || return 1
  cmake --build "$dir" -j"$(nproc)" 2>&1 | grep -vE '^\[ *[0-9]+%\]' || true
  return "${PIPESTATUS[0]}"
}
