# Flags that every careful distribution builds with.
#
# Reproducible objects: the source and build folders are mapped out of file names, so that an
# assertion names src/trackball/trackball.cpp wherever the tree was built. With ZELM3D_REPRODUCIBLE on, as
# the packages are built, a compiler that cannot map them stops the configuration.
#
# Hardening, for the optimised builds (Release, RelWithDebInfo) unless ZELM3D_HARDENING is OFF:
# the stack protector and stack-clash protection, _FORTIFY_SOURCE=2, format-string errors, PIE,
# full RELRO with immediate binding, and control-flow protection on x86. Each flag goes in only
# where the compiler or the linker takes it.
#
# Every flag is one element of a list of options (add_compile_options, add_link_options), never
# part of a string of flags, so that a folder whose path holds a space stays one argument. CMake
# puts these options after the packager's CFLAGS, CXXFLAGS and LDFLAGS; a flag of a family that
# the packager has already chosen (their own -D_FORTIFY_SOURCE=3, say) is left out, so theirs
# stands.
include(CheckCCompilerFlag)
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(ZELM3D_REPRODUCIBLE "Stop the configuration when a flag that reproducible objects need is missing" OFF)

# Whether C and C++ both take `flag`, cached as the variable named by `result`. Each is checked
# with -Wformat on, without which GCC ignores -Werror=format-security.
function(zelm3d_check_compile_flag flag result)
  set(CMAKE_REQUIRED_FLAGS -Wformat)
  check_c_compiler_flag("${flag}" ${result}_C)
  check_cxx_compiler_flag("${flag}" ${result}_CXX)
  if(${result}_C AND ${result}_CXX)
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

# Adds `flag` to the compile options of C and C++ where both compilers take it, unless the
# packager's flags already match the regular expression `family`.
function(zelm3d_compile_flag flag family)
  if("${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "${family}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "ZELM3D_HAS${flag}" name)
  zelm3d_check_compile_flag("${flag}" ${name})
  if(${name})
    add_compile_options("${flag}")
  endif()
endfunction()

# Adds `flag` to the link options of programs and shared objects where the linker takes it.
function(zelm3d_link_flag flag)
  string(MAKE_C_IDENTIFIER "ZELM3D_LINKS${flag}" name)
  check_linker_flag(C "${flag}" ${name})
  if(${name})
    add_link_options("${flag}")
  endif()
endfunction()

# Checked with a path of its own: the check cannot take the tree's path, which may hold spaces.
zelm3d_check_compile_flag("-ffile-prefix-map=/zelm3d/=" ZELM3D_HAS_FILE_PREFIX_MAP)
if(ZELM3D_HAS_FILE_PREFIX_MAP)
  # The compiler tries the last map first, so a build folder inside the tree maps as a whole.
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
elseif(ZELM3D_REPRODUCIBLE)
  message(FATAL_ERROR "The compiler does not take -ffile-prefix-map, so the objects would hold "
                      "the paths of this build: use GCC 8 or clang 10 or later, or switch "
                      "ZELM3D_REPRODUCIBLE off.")
else()
  message(STATUS "Objects keep the build's paths: the compiler does not take -ffile-prefix-map")
endif()

# A Windows program runs from where it lies: MinGW's runtimes (libstdc++, libgcc, winpthread,
# libssp) are linked in, so that no DLL of theirs has to lie beside it.
# The linker's time stamp is left out of the programs' headers, so that two builds give the same
# bytes; a release's programs ship without their symbols and debug sections.
if(MINGW)
  add_link_options("-static" "LINKER:--no-insert-timestamp" "$<$<CONFIG:Release>:-s>")
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if(EMSCRIPTEN)
  # WebAssembly has no stack to smash past its checks, no ELF relocations to protect and no
  # libc of the distributions' to fortify, and emcc's link refuses the stack protector.
  message(STATUS "Hardening: none for WebAssembly")
elseif(NOT ZELM3D_HARDENING)
  message(STATUS "Hardening: off (ZELM3D_HARDENING)")
elseif(NOT build_type MATCHES "^(RELEASE|RELWITHDEBINFO)$")
  message(STATUS "Hardening: only for Release and RelWithDebInfo builds, not ${CMAKE_BUILD_TYPE}")
else()
  message(STATUS "Hardening: on")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  check_pie_supported(LANGUAGES C CXX)
  zelm3d_compile_flag("-fstack-protector-strong" "-f(no-)?stack-protector")
  # MinGW's stack protector lives in libssp, which only the flag at link time brings in, and
  # which a program linking the static trackball library links too: its static archive, by
  # name, since -lssp would take the import library of libssp-0.dll, which Windows lacks.
  if(MINGW AND ZELM3D_HAS_fstack_protector_strong_C AND ZELM3D_HAS_fstack_protector_strong_CXX)
    add_link_options("-fstack-protector-strong")
    set(ZELM3D_RUNTIME_LIBRARIES "-l:libssp.a")
  endif()
  zelm3d_compile_flag("-fstack-clash-protection" "-f(no-)?stack-clash-protection")
  # AddressSanitizer checks every access itself, and the checked copies that _FORTIFY_SOURCE
  # puts in place of memcpy and its kin would hide some of them from it; the other flags keep.
  # Some compilers define it already, which would make the definition a redefinition.
  if(NOT ZELM3D_SANITIZE)
    zelm3d_compile_flag("-U_FORTIFY_SOURCE" "_FORTIFY_SOURCE")
    zelm3d_compile_flag("-D_FORTIFY_SOURCE=2" "_FORTIFY_SOURCE")
  endif()
  zelm3d_compile_flag("-Wformat" "-Wformat( |$)")
  zelm3d_compile_flag("-Werror=format-security" "format-security")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86|x86)$")
    zelm3d_compile_flag("-fcf-protection" "-f(no-)?cf-protection")
  endif()
  zelm3d_link_flag("-Wl,-z,relro")
  zelm3d_link_flag("-Wl,-z,now")
endif()
