#!/usr/bin/env bash
# Installs the Debian packages the build, the tests (the desktop tests among them: an X server,
# nested Wayland sessions of KWin and mutter with Xwayland, Qt's Wayland platform and GTK,
# a window manager, the accessibility registry and its Python bindings, X input and property
# tools, screenshots, the stand-in font; the locale sources, to make a test locale; xauth, which
# xvfb-run needs) and the package build and check (build-essential, which dpkg-buildpackage
# asks for, debhelper, its linter, hardening-check of devscripts, autopkgtest, the validators,
# man and the manual page's checkers) need, where missing. The same names on Debian 12 and 13.
set -euo pipefail
exec "$(dirname "$0")/install-missing.sh" \
    cmake g++ make qt6-base-dev libgtest-dev googletest \
    kwin-wayland mutter xwayland qt6-wayland gir1.2-gtk-3.0 \
    xvfb xauth clang libclang-rt-dev \
    build-essential desktop-file-utils dpkg-dev debhelper devscripts autopkgtest file lintian appstream man-db groff-base mandoc locales \
    openbox dbus-x11 at-spi2-core python3-pyatspi xdotool x11-utils imagemagick fonts-liberation2
