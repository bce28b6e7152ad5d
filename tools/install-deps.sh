#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail
packages=(cmake g++ ninja-build ccache pkg-config qt6-base-dev qt6-base-private-dev qt6-svg-dev
          libjpeg62-turbo-dev libpolyclipping-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
          fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core xdotool libxcb1-dev xclip bc
          python3-ezdxf openbox
          poppler-utils qt6-translations-l10n libemf2svg-dev lld cups-daemon cups-client)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
