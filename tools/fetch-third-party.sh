#!/usr/bin/env bash
# Fetches third-party sources that are compiled with the cross compiler from
# Debian's source packages into a cache outside the clone. Nothing fetched
# here is ever committed.
set -euo pipefail
DEST=${TARNEL_THIRD_PARTY:-$HOME/.cache/tarnel-third-party}
mkdir -p "$DEST"

fetch() { # package, marker file inside the unpacked tree
  local pkg=$1
  if [ -f "$DEST/$pkg.done" ]; then return 0; fi
  echo "[setup] fetching Debian source of $pkg"
  (cd "$DEST" && rm -rf "$pkg-src" && mkdir "$pkg-src" && cd "$pkg-src" &&
     apt-get source --download-only "$pkg" >/dev/null 2>&1)
  touch "$DEST/$pkg.done"
}

# SQLite amalgamation for the OCI substitute.
if [ ! -f "$DEST/sqlite/sqlite3.c" ]; then
  fetch sqlite3
  orig=$(ls "$DEST"/sqlite3-src/sqlite3_*.orig.tar.xz | head -1)
  tmp=$(mktemp -d)
  tar -xJf "$orig" -C "$tmp"
  src=$(ls -d "$tmp"/*/ | head -1)
  (cd "$src" && ./configure --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  mkdir -p "$DEST/sqlite"
  cp "$src/sqlite3.c" "$src/sqlite3.h" "$DEST/sqlite/"
  rm -rf "$tmp"
fi

# libjpeg-turbo for the platform's JPEG image class: a static library and
# its headers, built with the cross toolchain (no SIMD, no TurboJPEG API).
if [ ! -f "$DEST/libjpeg/lib/libjpeg.a" ]; then
  fetch libjpeg-turbo
  orig=$(ls "$DEST"/libjpeg-turbo-src/libjpeg-turbo_*.orig.tar.* | head -1)
  tmp=$(mktemp -d)
  tar -xf "$orig" -C "$tmp"
  src=$(ls -d "$tmp"/*/ | head -1)
  toolchain="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake"
  echo "[setup] building libjpeg-turbo for Windows"
  cmake -Wno-dev -S "$src" -B "$tmp/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DWITH_SIMD=0 -DENABLE_SHARED=0 -DWITH_TURBOJPEG=0 -DCMAKE_INSTALL_PREFIX="$DEST/libjpeg" >/dev/null
  cmake --build "$tmp/build" --target jpeg-static -j "${TARNEL_JOBS:-$(nproc)}" >/dev/null
  mkdir -p "$DEST/libjpeg/lib" "$DEST/libjpeg/include"
  cp "$tmp/build/libjpeg.a" "$DEST/libjpeg/lib/"
  cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$tmp/build/jconfig.h" "$DEST/libjpeg/include/"
  rm -rf "$tmp"
fi

# giflib, the baseline of the GIF decoding benchmark (controls/gif/bench). The
# benchmark is left out when the source cannot be had, so a failure here
# does not stop the set-up.
if [ ! -f "$DEST/giflib/lib/dgif_lib.c" ]; then
  (cd "$DEST" && rm -rf giflib-src && mkdir giflib-src && cd giflib-src &&
     apt-get source --download-only giflib >/dev/null 2>&1) || echo "[setup] giflib source not available; no GIF benchmark"
  orig=$(ls "$DEST"/giflib-src/giflib_*.orig.tar.* 2>/dev/null | head -1 || true)
  if [ -n "$orig" ]; then
    tmp=$(mktemp -d)
    tar -xf "$orig" -C "$tmp"
    src=$(ls -d "$tmp"/*/ | head -1)
    mkdir -p "$DEST/giflib/lib"
    cp "$src"/*.c "$src"/*.h "$DEST/giflib/lib/" 2>/dev/null || true
    rm -rf "$tmp"
  fi
fi
