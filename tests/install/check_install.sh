#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with the prefix /usr and checks what a desktop
# expects of the installed files, then builds the Debian package and checks it against Debian's
# policy. Usage: check_install.sh <build folder> <help lookup probe>
set -uo pipefail
build=$1
probe=$2
app=de.kaltun.Tunefold
sizes=(16 22 24 32 48 64 128 256)

destdir=$(mktemp -d "${TMPDIR:-/tmp}/tunefold install.XXXXXX") || exit 1
trap 'rm -rf "$destdir"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! log=$(DESTDIR="$destdir" cmake --install "$build" --prefix /usr 2>&1); then
    echo "$log" >&2
    fail "cmake --install"
    exit 1
fi
root=$destdir/usr

# Exactly these files, nothing else (no tests, no benchmarks, no build tools).
expected=(
    bin/tunefold
    bin/tunefold-cli
    libexec/tunefold/tunefold-cli-commands.so
    share/bash-completion/completions/tunefold
    share/bash-completion/completions/tunefold-cli
    share/applications/$app.desktop
    share/doc/tunefold/changelog.gz
    share/doc/tunefold/copyright
    share/icons/hicolor/scalable/apps/$app.svg
    share/man/man1/tunefold.1.gz
    share/man/man1/tunefold-cli.1.gz
    share/metainfo/$app.metainfo.xml
    share/mime/packages/$app.xml
    share/tunefold/Tunefold.html
)
for n in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${n}x${n}/apps/$app.png")
done
actual=$(cd "$destdir" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf 'usr/%s\n' "${expected[@]}" | sort)
if [[ "$actual" != "$wanted" ]]; then
    fail "installed files differ from the expected ones:"
    diff <(echo "$wanted") <(echo "$actual") >&2
fi

desktop-file-validate "$root/share/applications/$app.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$app" "$root/share/applications/$app.desktop" || fail "desktop entry names another icon"
# A file manager offers the program for WAV, MP3, playlists and project files, and hands it the
# chosen files; shared-mime-info gives .klt files the project file's type.
grep -qx "Exec=tunefold %F" "$root/share/applications/$app.desktop" || fail "desktop entry takes no files"
grep -qx "MimeType=audio/x-wav;audio/mpeg;audio/x-mpegurl;application/x-tunefold-project;" \
    "$root/share/applications/$app.desktop" || fail "desktop entry names other file types"
# GLib, which builds the application menus of most desktops, loads the entry only when its TryExec
# and Exec name programs it finds on PATH (desktop-file-validate takes "TryExec=tunefold %F").
# Debian's python3, where python3-gi puts the bindings.
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Gio", "2.0"); from gi.repository import Gio' 2>/dev/null; then
    echo "SKIP: loading the desktop entry with GLib needs python3-gi and gir1.2-glib-2.0"
elif ! PATH="$root/bin:$PATH" /usr/bin/python3 - "$root/share/applications/$app.desktop" <<'EOF'; then
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
try:
    entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
except TypeError:  # what PyGObject makes of the NULL of an entry GLib does not load
    entry = None
sys.exit(0 if entry is not None else 1)
EOF
    fail "GLib does not load the desktop entry (a desktop leaves it out of its menus)"
fi
mime=$destdir/mime
mkdir -p "$mime/packages" && cp "$root/share/mime/packages/$app.xml" "$mime/packages/"
if ! update-mime-database "$mime" 2>/dev/null; then
    fail "update-mime-database refuses $app.xml"
elif ! grep -qx 'application/x-tunefold-project:\*\.klt' "$mime/globs"; then
    fail "the shared-mime-info package gives .klt files no type of their own"
fi
appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml" >&2 || fail "appstreamcli validate"
for page in tunefold tunefold-cli; do
    gzip -t "$root/share/man/man1/$page.1.gz" || fail "manual page $page(1) is no valid gzip file"
    command -v man >/dev/null || continue
    warnings=$(zcat "$root/share/man/man1/$page.1.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "manual page $page(1): $warnings"
done
for command in tunefold tunefold-cli; do
    bash -c "source '$root/share/bash-completion/completions/$command' && complete -p $command" >/dev/null ||
        fail "the bash completion does not complete $command"
done
# The batch tool answers without any display.
version=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/tunefold-cli" --version)
[[ "$version" == "Kaltun Tunefold 1.6" ]] || fail "the installed tunefold-cli --version gave: $version"
# Its commands come from the installed module (there is none beside the executable).
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/tunefold-cli" encode --help | grep -q -- --bitrate) ||
    fail "the installed tunefold-cli cannot run a command"

# Each PNG: its header's width and height (big-endian, bytes 16 to 23) are the folder's size.
for n in "${sizes[@]}"; do
    png=$root/share/icons/hicolor/${n}x${n}/apps/$app.png
    [[ -f "$png" ]] || continue
    read -r -a b < <(od -An -tu1 -w24 -N24 "$png")
    signature="${b[*]:0:8}"
    width=$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))
    height=$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))
    [[ "$signature" == "137 80 78 71 13 10 26 10" ]] || fail "${n}x${n}: not a PNG file"
    [[ "$width x $height" == "$n x $n" ]] || fail "${n}x${n}: the picture is $width x $height"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$app.svg" || fail "scalable icon is no SVG"

# The installed program starts from the DESTDIR ...
# (it is up once it listens for a second start's files, in a runtime folder of its own)
runtime=$(mktemp -d)
(cd / && XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen exec "$root/bin/tunefold" >"$runtime/log" 2>&1) &
program=$!
for _ in $(seq 200); do
    [[ -S "$runtime/tunefold-$(id -u).socket" ]] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
done
up=no
[[ -S "$runtime/tunefold-$(id -u).socket" ]] && up=yes
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[[ $up == yes ]] || fail "the installed program did not start: $(cat "$runtime/log")"
rm -rf "$runtime"
# ... and its help command, run from the installed executable's folder, opens the installed
# help file in the data folder (there is none beside the executable).
cp "$probe" "$root/bin/help_lookup_probe"
opened=$(cd / && "$root/bin/help_lookup_probe")
[[ "$opened" == "$root/share/tunefold/Tunefold.html" ]] || fail "help lookup from the installed folder gave: $opened"

# The Debian package, as make package builds it, passes lintian without errors or warnings,
# its change log's latest entry is the package's version, and it depends on libpulse0.
if ! command -v lintian >/dev/null || ! command -v dpkg-deb >/dev/null; then
    echo "SKIP: the package check needs lintian and dpkg-deb (install lintian and dpkg)"
elif ! log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$destdir/package" 2>&1); then
    echo "$log" >&2
    fail "cpack"
else
    deb=$(find "$destdir/package" -maxdepth 1 -name 'tunefold_*.deb')
    lintian --fail-on error,warning "$deb" >&2 || fail "lintian finds errors or warnings in the package"
    version=$(dpkg-deb -f "$deb" Version)
    logged=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/tunefold/changelog.gz |
        gzip -dc | dpkg-parsechangelog -l - -S Version)
    [[ "$logged" == "$version" ]] || fail "the change log's latest entry is $logged, the package $version"
    # Sound goes through the sound server's client library; Qt Multimedia is no part of it.
    depends=$(dpkg-deb -f "$deb" Depends)
    [[ "$depends" == *libpulse0* ]] || fail "the package does not depend on libpulse0: $depends"
    [[ "$depends" != *multimedia* ]] || fail "the package depends on Qt Multimedia: $depends"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed files: $(echo "$actual" | wc -l), all checks passed"
