# Sourced by the scripts: the Debian packages each task needs, and their installation.

# To build the viewer: compiler, CMake, GLUT, GLU and Mesa's GL with its software renderer.
build_packages=(g++ make cmake freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri)

# To run it on a private X server and capture its window.
headless_packages=(xvfb libx11-dev libxtst-dev imagemagick)

# To test and benchmark it: GoogleTest, an offscreen Mesa context, a private X server driven by
# XTest, and Google Benchmark (the benchmarks are built with the tests).
test_packages=(libgtest-dev libosmesa6-dev xvfb libx11-dev libxtst-dev libbenchmark-dev)

# To harden it: clang with its sanitizer and libFuzzer runtimes, valgrind, and clang-format.
hardening_packages=(clang libclang-rt-14-dev valgrind clang-format)

# Installs whichever of the named packages are missing. Without root it prints the apt-get line
# to run and stops before anything else is done.
require_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -ne 0 ]; then
        echo "zelm3d: these Debian packages are missing: ${missing[*]}" >&2
        echo "Install them, then run this again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "zelm3d: installing ${missing[*]}" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
