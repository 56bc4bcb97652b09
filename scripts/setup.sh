#!/usr/bin/env bash
# Installs the Debian packages Zembira builds and runs with, when any is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev
    qt6-connectivity-dev qt6-l10n-tools qcoro-qt6-dev
    libsqlite3-dev sqlite3 libsqlitecpp-dev libzip-dev libisal-dev nlohmann-json3-dev libxlsxwriter-dev libzint-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libzxing-dev
    fonts-inter fonts-noto-core fonts-noto-color-emoji fonts-lohit-deva fonts-lohit-taml
    xvfb xauth cups cups-client cups-bsd poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
