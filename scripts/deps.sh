#!/usr/bin/env bash
# Installs the Debian packages Tarsel builds and tests with, when any is missing.
set -euo pipefail
pkgs=(build-essential cmake pkg-config git qt6-base-dev qt6-qpa-plugins libpugixml-dev libudev-dev zlib1g-dev
      libxcb1-dev libsystemd-dev dbus-daemon  # the application in use: X server, session bus (and a test bus)
      libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth
      clang libclang-rt-dev xxd  # clang with its sanitizer and libFuzzer runtime: scripts/sanitize, scripts/fuzz
      qt6-multimedia-dev desktop-file-utils appstream lintian dpkg-dev fakeroot
      help2man appstream-util qt6-translations-l10n  # manual pages, metainfo check, Qt's dialogs translated
      man-db)                                        # lintian reads the manual pages with man
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
