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
# x11-utils is named so that apt takes it for xterm's recommendation, which icewm brings: else
# apt takes luit, which breaks the x11-utils that chromium and diffoscope-minimal need, and gives
# up on a fresh system.
test_packages=(libgtest-dev libosmesa6-dev xvfb libx11-dev libxtst-dev openbox twm icewm i3-wm
    matchbox-window-manager weston xwayland libbenchmark-dev pkg-config libglfw3-dev libsdl2-dev
    x11-utils)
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

# To try the README's commands on a fresh Debian of its own (tests/fresh-machine).
fresh_machine_packages=(debootstrap git)
fresh_machine_needs="debootstrap and git"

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

# apt's folder of lists, which the scripts read and, as root, add the source lists to.
apt_folder=${ZELM3D_APT_FOLDER:-/etc/apt}
source_lists=$apt_folder/sources.list.d/zelm3d-sources

# The deb-src lists that apt-get source needs, made from the system's own deb lists in both of
# apt's formats: deb822 stanzas in sources.list.d/*.sources, whose Types name deb, and one-line
# lists in sources.list and sources.list.d/*.list. Sets deb822_sources and one_line_sources to
# their text, and lists_read to the files they came from.
read_source_lists() {
    local file
    deb822_sources="" one_line_sources="" lists_read=()
    for file in "$apt_folder"/sources.list.d/*.sources; do
        [ -f "$file" ] && [ "$file" != "$source_lists.sources" ] || continue
        lists_read+=("$file")
        deb822_sources+=$(sed -En '/^Types:(.*[[:space:]])?deb([[:space:]].*)?$/,/^$/p' "$file" |
            sed 's/^Types:.*/Types: deb-src/')
        deb822_sources+=$'\n\n'
    done
    for file in "$apt_folder/sources.list" "$apt_folder"/sources.list.d/*.list; do
        [ -f "$file" ] && [ "$file" != "$source_lists.list" ] || continue
        lists_read+=("$file")
        one_line_sources+=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file")
        one_line_sources+=$'\n'
    done
    [ -n "${deb822_sources//[[:space:]]/}" ] || deb822_sources=""
    [ -n "${one_line_sources//[[:space:]]/}" ] || one_line_sources=""
}

# A shell command that writes `text` into `file`: one line, which a person can copy.
write_command() {
    local text=$2
    text=${text//\\/\\\\}
    text=${text//%/%%}
    text=${text//\'/\'\\\'\'}
    text=${text//$'\n'/\\n}
    printf "printf '%s' >'%s'" "$text" "$1"
}

# What a script needs of the system, worked out before it does anything: the Debian packages of
# the named groups (build, headless, test, hardening, package, managers, web, node, icons,
# cross_arm64, cross_i386, cross_windows), with --sources the lists that apt-get source needs,
# and with --architecture ARCH dpkg's leave to install ARCH's packages. As root it all goes in at
# once; without root it prints the one line that an administrator runs as root, and stops. On a
# system without dpkg and apt it says what is needed in plain library names and goes on.
# ZELM3D_NO_INSTALL=1 skips it all.
require() {
    local sources=false architecture="" group name package missing=() needs=() steps=() line
    while [ $# -gt 0 ]; do
        case $1 in
        --sources) sources=true && shift ;;
        --architecture) architecture=$2 && shift 2 ;;
        *) break ;;
        esac
    done
    if [ "${ZELM3D_NO_INSTALL:-}" = 1 ]; then
        return 0
    fi
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        for group in "$@"; do
            name="${group}_needs"
            needs+=("${!name}")
        done
        [ ${#needs[@]} -eq 0 ] && return 0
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
    if [ -n "$architecture" ] && { [ "$(dpkg --print-architecture)" = "$architecture" ] ||
        dpkg --print-foreign-architectures | grep -qx "$architecture"; }; then
        architecture=""
    fi
    if $sources && apt-get source --print-uris -qq freeglut >/dev/null 2>&1; then
        sources=false
    fi
    if [ ${#missing[@]} -eq 0 ] && [ -z "$architecture" ] && ! $sources; then
        return 0
    fi

    if $sources; then
        read_source_lists
        [ -n "$deb822_sources" ] && steps+=("$(write_command "$source_lists.sources" "$deb822_sources")")
        [ -n "$one_line_sources" ] && steps+=("$(write_command "$source_lists.list" "$one_line_sources")")
    fi
    [ -n "$architecture" ] && steps+=("dpkg --add-architecture $architecture")
    steps+=("apt-get update")
    [ ${#missing[@]} -gt 0 ] && steps+=("apt-get install -y ${missing[*]}")
    line=$(printf ' && %s' "${steps[@]}")
    line=${line# && }

    if [ "$(id -u)" -ne 0 ]; then
        echo "zelm3d: this needs what the system does not have yet:" >&2
        [ ${#missing[@]} -gt 0 ] && echo "  the Debian packages ${missing[*]};" >&2
        [ -n "$architecture" ] && echo "  dpkg's leave to install packages for $architecture;" >&2
        $sources && echo "  lists of Debian's source packages, made from ${lists_read[*]:-no list}, for apt-get source;" >&2
        echo "Installing needs root. An administrator runs this one line as root:" >&2
        echo "  $line" >&2
        echo "or, where sudo is set up, the same through it:" >&2
        echo "  sudo sh -c '${line//\'/\'\\\'\'}'" >&2
        echo "Then run this again; or set ZELM3D_NO_INSTALL=1 to go on without them." >&2
        exit 1
    fi
    echo "zelm3d: installing what this needs: $line" >&2
    if $sources; then
        [ -n "$deb822_sources" ] && printf '%s' "$deb822_sources" >"$source_lists.sources"
        [ -n "$one_line_sources" ] && printf '%s' "$one_line_sources" >"$source_lists.list"
    fi
    [ -n "$architecture" ] && dpkg --add-architecture "$architecture"
    # Another package manager at work holds the lock for a while; wait for it instead of failing.
    if ! apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" update -qq ||
        { [ ${#missing[@]} -gt 0 ] && ! DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" install -y -qq "${missing[@]}" >/dev/null; }; then
        echo "zelm3d: apt-get could not install what this needs; its messages are above." >&2
        exit 1
    fi
}

# The packages of the named groups alone.
require_packages() {
    require "$@"
}
