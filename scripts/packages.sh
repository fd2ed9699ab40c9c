# Sourced by the scripts: the Debian packages each task needs, and their installation.
# ZELM3D_NO_INSTALL=1 skips the installation everywhere; CMake then reports what is missing.

# To build the viewer: compiler, CMake, GLUT, GLU and Mesa's GL with its software renderer.
build_packages=(g++ make cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri)
build_needs="a C++17 compiler, make, CMake 3.20 or later, freeglut, GLU and OpenGL (Mesa)"

# To run it on a private X server and capture its window.
headless_packages=(xvfb libx11-dev libxtst-dev imagemagick)
headless_needs="Xvfb, Xlib, XTest (libXtst) and ImageMagick"

# To test and benchmark it: GoogleTest, an offscreen Mesa context, a private X server driven by
# XTest with window managers in it (stacking: openbox, twm, icewm; tiling: i3, matchbox), a
# Wayland compositor with its X server, Google Benchmark (built with the tests), pkg-config for
# building against the installed trackball, and GLFW and SDL for the core library's examples.
test_packages=(libgtest-dev libosmesa6-dev xvfb libx11-dev libxtst-dev openbox twm icewm i3-wm
    matchbox-window-manager weston xwayland libbenchmark-dev pkg-config libglfw3-dev libsdl2-dev)
test_needs="GoogleTest, OSMesa, Xvfb, Xlib, XTest (libXtst), Openbox, twm, IceWM, i3, Matchbox, Weston with Xwayland, Google Benchmark, pkg-config, GLFW 3 and SDL 2"

# To try it under the other window managers that Debian offers (scripts/managers); xfwm4 keeps
# its settings on a D-Bus session bus.
managers_packages=(fluxbox xfwm4 jwm herbstluftwm dbus-daemon)
managers_needs="Fluxbox, xfwm4, JWM, herbstluftwm and D-Bus"

# To harden it: clang 14 with its sanitizer and libFuzzer runtimes, valgrind, and the
# clang-format that the sources are formatted with.
hardening_packages=(clang-14 libclang-rt-14-dev valgrind clang-format-14)
hardening_needs="clang 14 with its sanitizer runtimes, valgrind and clang-format 14"

# To build the Debian packages and check them and the desktop files the way the distributions
# do: lintian, hardening-check (devscripts) and diffoscope for two builds that should be one.
package_packages=(dpkg-dev lintian desktop-file-utils appstream mandoc man-db devscripts
    diffoscope-minimal)
package_needs="dpkg-dev, lintian, desktop-file-utils, AppStream (appstreamcli), mandoc, devscripts and diffoscope"

# To build the viewer as a web page and test it in a headless browser: Emscripten with its
# GLUT and GL emulation, and Chromium, driven through puppeteer-core from the npm registry.
web_packages=(emscripten chromium)
web_needs="Emscripten and Chromium"
# Node.js and npm, where the system has none of its own.
node_packages=(nodejs npm)
node_needs="Node.js and npm"

# To build for other platforms (scripts/cross): a cross compiler and the target's libraries,
# through dpkg's multiarch for the Linux targets, and for arm64 qemu-user to run its programs.
cross_arm64_packages=(g++-aarch64-linux-gnu qemu-user-static binfmt-support pkg-config
    freeglut3-dev:arm64 libglu1-mesa-dev:arm64 libosmesa6-dev:arm64 libgtest-dev:arm64)
cross_arm64_needs="an aarch64-linux-gnu C++ compiler, qemu-user, and freeglut, GLU, OSMesa and GoogleTest for arm64"
cross_i386_packages=(g++-i686-linux-gnu pkg-config freeglut3-dev:i386 libglu1-mesa-dev:i386
    libosmesa6-dev:i386 libgtest-dev:i386)
cross_i386_needs="an i686-linux-gnu C++ compiler, and freeglut, GLU, OSMesa and GoogleTest for i386"

cross_windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 dpkg-dev
    xvfb zip)
cross_windows_needs="mingw-w64's C++ compiler of the posix thread model, wine, dpkg-dev (for apt-get source), Xvfb and zip"

# To render the PNG icons from the scalable one.
icons_packages=(librsvg2-bin)
icons_needs="librsvg (rsvg-convert)"

# Installs the web page's test driver, puppeteer-core, at the version of tests/web's lock file;
# it downloads no browser.
install_web_driver() {
    (cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
}

# How many jobs the scripts' builds and tests run at once: JOBS where it is set, else the
# processors that this process may use (nproc follows taskset and cgroups' CPU sets, which
# getconf does not), and 2 where nproc is missing.
if [ -n "${JOBS:-}" ]; then
    if ! [[ $JOBS =~ ^[1-9][0-9]*$ ]]; then
        echo "zelm3d: JOBS must be a whole number of jobs, 1 or more, not \"$JOBS\"." >&2
        exit 2
    fi
    build_jobs=$JOBS
else
    build_jobs=$(nproc 2>/dev/null || echo 2)
fi

# Seconds that apt-get waits for another package manager to let go of dpkg's lock.
apt_lock_wait=600

# Whether dpkg has the package installed for some architecture. dpkg-query prints one status a
# line for each architecture it knows the package in; its first word is the selection (install,
# hold, ...), and the last the state, which counts also while some package's triggers are to run.
package_installed() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null |
        grep -Eq '^[a-z]+ ok (installed|triggers-pending|triggers-awaited)$'
}

# Lets dpkg install packages of the architecture ARCH beside the system's own. Without root it
# prints the line to run and stops.
require_architecture() {
    if [ "${ZELM3D_NO_INSTALL:-}" = 1 ] || ! command -v dpkg >/dev/null 2>&1 ||
        [ "$(dpkg --print-architecture)" = "$1" ] || dpkg --print-foreign-architectures | grep -qx "$1"; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "zelm3d: dpkg does not yet install packages for $1. Let it, then run this again:" >&2
        echo "  sudo dpkg --add-architecture $1 && sudo apt-get update" >&2
        exit 1
    fi
    echo "zelm3d: letting dpkg install packages for $1" >&2
    dpkg --add-architecture "$1"
}

# Lets apt-get fetch the sources of Debian's packages: a deb-src line for each deb line that the
# system's own lists have, in a list of its own. Without root it prints what to add and stops.
require_source_lists() {
    if [ "${ZELM3D_NO_INSTALL:-}" = 1 ] || apt-get source --print-uris -qq freeglut >/dev/null 2>&1; then
        return 0
    fi
    local lists=/etc/apt/sources.list.d/zelm3d-sources file
    if [ "$(id -u)" -ne 0 ]; then
        echo "zelm3d: apt-get cannot fetch Debian's source packages. Add deb-src to your lists (as" >&2
        echo "  Types: deb deb-src   in /etc/apt/sources.list.d/debian.sources), then:" >&2
        echo "  sudo apt-get update" >&2
        exit 1
    fi
    echo "zelm3d: letting apt-get fetch Debian's source packages ($lists.*)" >&2
    for file in /etc/apt/sources.list.d/*.sources; do
        [ "$file" = "$lists.sources" ] && continue
        sed -n '/^Types:.*\bdeb\b/,/^$/p' "$file" | sed 's/^Types:.*/Types: deb-src/'
        echo
    done >"$lists.sources"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$lists.list"
    fi
    apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" update -qq
}

# Installs the Debian packages of the named groups (build, headless, test, hardening, package,
# managers, web, node, icons, cross_arm64, cross_i386, cross_windows) that are missing. Without root it prints the apt-get line to run and stops before anything else
# is done. On a system without dpkg and apt it says what is needed in plain library names and
# goes on.
require_packages() {
    local group name needs=() missing=() package
    if [ "${ZELM3D_NO_INSTALL:-}" = 1 ]; then
        return 0
    fi
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        for group in "$@"; do
            name="${group}_needs"
            needs+=("${!name}")
        done
        echo "zelm3d: no dpkg and apt here, so nothing is installed. Have these ready:" >&2
        printf '  %s\n' "${needs[@]}" >&2
        return 0
    fi
    for group in "$@"; do
        name="${group}_packages[@]"
        for package in "${!name}"; do
            if ! package_installed "$package"; then
                missing+=("$package")
            fi
        done
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -ne 0 ]; then
        echo "zelm3d: these Debian packages are missing: ${missing[*]}" >&2
        echo "Install them, then run this again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        echo "or set ZELM3D_NO_INSTALL=1 to go on without them." >&2
        exit 1
    fi
    echo "zelm3d: installing ${missing[*]}" >&2
    # Another package manager at work holds the lock for a while; wait for it instead of failing.
    if ! apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" update -qq ||
        ! DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" \
            install -y -qq "${missing[@]}" >/dev/null; then
        echo "zelm3d: apt-get could not install ${missing[*]}; its messages are above." >&2
        exit 1
    fi
}
