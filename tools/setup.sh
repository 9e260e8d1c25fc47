#!/usr/bin/env bash
# One-step set-up on a Debian machine: packages, Debian source entries, the
# build's own Wine prefix, then configure and build. Safe to run again: each
# step checks what is already there and skips it.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/env.sh"
JOBS=${TARNEL_JOBS:-$(nproc)}

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

log() { printf '[setup] %s\n' "$*"; }

# --- packages -------------------------------------------------------------
PACKAGES=(cmake ninja-build ccache g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
          binutils-mingw-w64-x86-64 wine64 xvfb xauth x11-utils imagemagick xdotool
          fonts-liberation fonts-dejavu-core tcl googletest dpkg-dev xz-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Debian source entries, needed to fetch third-party sources we compile ourselves.
enable_deb_src() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q 'deb-src' "$f"; then
    log "enabling Debian source packages in $f"
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    return 0
  fi
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
    log "enabling Debian source packages in /etc/apt/sources.list"
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee -a /etc/apt/sources.list >/dev/null
    return 0
  fi
  return 1
}
need_update=0
enable_deb_src && need_update=1
if [ ${#missing[@]} -gt 0 ]; then need_update=1; fi
if [ $need_update = 1 ]; then
  log "apt-get update"
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- third-party sources (fetched, never committed) -------------------------
"$ROOT/tools/fetch-third-party.sh"

# --- Wine prefix ------------------------------------------------------------
"$ROOT/tools/wine-prefix.sh"

# --- configure and build ---------------------------------------------------
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
ccache --max-size=5G >/dev/null 2>&1 || true
if [ ! -f "$BUILD/build.ninja" ] || [ "$ROOT/CMakeLists.txt" -nt "$BUILD/build.ninja" ]; then
  log "configuring in $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DTARNEL_THIRD_PARTY="${TARNEL_THIRD_PARTY:-$HOME/.cache/tarnel-third-party}" >/dev/null
fi
log "building with $JOBS jobs"
cmake --build "$BUILD" -j "$JOBS"

# --- the OCI substitute in the prefix's Oracle home -------------------------
"$ROOT/tools/install-oci-substitute.sh"
