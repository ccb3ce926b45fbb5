#!/bin/sh
# Builds the Debian package from a finished build, checks what it holds, extracts it and runs
# the extracted programs: ferrino and an offscreen demlor must find their plug-ins in their own
# folder and talk to the extracted simulator. Usage: deb-package.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
for tool in dpkg-deb dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
sim=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/out/ferrino_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $deb"; }

# Contents: programs, plug-ins, language files, launchers, desktop entry, icon, metainfo.
dpkg-deb -c "$deb" >"$work/contents"
for path in usr/lib/ferrino/demlor usr/lib/ferrino/ferrino usr/lib/ferrino/ferrino-sim \
    usr/lib/ferrino/px_runtime.so usr/lib/ferrino/prtqmk.so usr/lib/ferrino/drvcom.so \
    usr/lib/ferrino/appcodecqm_qmf.so usr/lib/ferrino/english.xml usr/lib/ferrino/german.xml \
    usr/lib/ferrino/czech.xml usr/lib/ferrino/polish.xml usr/lib/ferrino/russian.xml \
    "usr/bin/demlor -> ../lib/ferrino/demlor" "usr/bin/ferrino -> ../lib/ferrino/ferrino" \
    "usr/bin/ferrino-sim -> ../lib/ferrino/ferrino-sim" \
    usr/share/applications/com.quenmark.Demlor.desktop \
    usr/share/icons/hicolor/scalable/apps/com.quenmark.Demlor.svg \
    usr/share/metainfo/com.quenmark.Demlor.metainfo.xml; do
  grep -qF "./$path" "$work/contents" || { cat "$work/contents"; fail "the package lacks $path"; }
done
# Dependencies computed from the libraries, plus the SVG plug-in found at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6widgets6 libserialport0 libqt6svg6; do
  echo "$depends" | grep -q "$package" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = ferrino ] || fail "package name"

root="$work/root"
dpkg -x "$deb" "$root"
[ "$("$root/usr/bin/ferrino" --version)" = "ferrino $version.0" ] || fail "ferrino --version"

# The extracted simulator, ferrino and demlor: each finds its plug-ins beside itself.
"$root/usr/bin/ferrino-sim" --log "$work/sim.log" >"$work/sim.out" 2>&1 &
sim=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(sed -n 's/^PTY //p' "$work/sim.out" | head -n 1)
[ -n "$port" ] || fail "the extracted ferrino-sim did not start"
"$root/usr/bin/ferrino" info --port "$port" >"$work/info" || fail "extracted ferrino info"
grep -q '^Device: *Ferrino' "$work/info" || fail "ferrino info: $(cat "$work/info")"

before=$(wc -l <"$work/sim.log")
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
  timeout 120 "$root/usr/bin/demlor" --port "$port" --screenshots "$work/shots" >"$work/demlor.log" 2>&1 ||
  { cat "$work/demlor.log"; fail "the extracted demlor"; }
ls "$work/shots"/*.png >/dev/null 2>&1 || fail "demlor saved no pictures"
[ "$(wc -l <"$work/sim.log")" -gt "$before" ] || fail "the extracted demlor never talked to the unit"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/com.quenmark.Demlor.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/com.quenmark.Demlor.metainfo.xml" || fail "appstreamcli validate"
fi
echo "OK: $deb"
