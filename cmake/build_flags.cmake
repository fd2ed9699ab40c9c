# Flags that every careful distribution builds with.
#
# Reproducible objects: the source and build folders are mapped out of file names, so that an
# assertion names src/trackball.cpp wherever the tree was built.
#
# Hardening, for the optimised builds (Release, RelWithDebInfo) unless ZELM3D_HARDENING is OFF:
# the stack protector and stack-clash protection, _FORTIFY_SOURCE=2, format-string errors, PIE,
# full RELRO with immediate binding, and control-flow protection on x86. Each flag goes in only
# where the compiler or the linker takes it. They go in front of CMAKE_<LANG>_FLAGS and
# CMAKE_EXE_LINKER_FLAGS, so that a packager's CFLAGS, CXXFLAGS and LDFLAGS come later and win.
include(CheckCCompilerFlag)
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Adds `flag` in front of the compile flags of C and C++ where both compilers take it.
# Each is checked with -Wformat on, without which GCC ignores -Werror=format-security.
function(zelm3d_prepend_compile_flag flag)
  string(MAKE_C_IDENTIFIER "ZELM3D_HAS${flag}" name)
  set(CMAKE_REQUIRED_FLAGS -Wformat)
  check_c_compiler_flag("${flag}" ${name}_C)
  check_cxx_compiler_flag("${flag}" ${name}_CXX)
  if(${name}_C AND ${name}_CXX)
    set(CMAKE_C_FLAGS "${flag} ${CMAKE_C_FLAGS}" PARENT_SCOPE)
    set(CMAKE_CXX_FLAGS "${flag} ${CMAKE_CXX_FLAGS}" PARENT_SCOPE)
  endif()
endfunction()

# Adds `flag` in front of the link flags of programs and shared objects where the linker takes it.
function(zelm3d_prepend_link_flag flag)
  string(MAKE_C_IDENTIFIER "ZELM3D_LINKS${flag}" name)
  check_linker_flag(C "${flag}" ${name})
  if(${name})
    foreach(kind EXE SHARED MODULE)
      set(CMAKE_${kind}_LINKER_FLAGS "${flag} ${CMAKE_${kind}_LINKER_FLAGS}" PARENT_SCOPE)
    endforeach()
  endif()
endfunction()

# The compiler tries the last map first, so a build folder inside the tree maps as a whole.
foreach(folder ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  zelm3d_prepend_compile_flag("-ffile-prefix-map=${folder}/=")
endforeach()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if(NOT ZELM3D_HARDENING)
  message(STATUS "Hardening: off (ZELM3D_HARDENING)")
elseif(NOT build_type MATCHES "^(RELEASE|RELWITHDEBINFO)$")
  message(STATUS "Hardening: only for Release and RelWithDebInfo builds, not ${CMAKE_BUILD_TYPE}")
else()
  message(STATUS "Hardening: on")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  check_pie_supported(LANGUAGES C CXX)
  # Last in, first on the command line: the packager's flags come after all of these.
  zelm3d_prepend_link_flag("-Wl,-z,now")
  zelm3d_prepend_link_flag("-Wl,-z,relro")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86|x86)$")
    zelm3d_prepend_compile_flag("-fcf-protection")
  endif()
  zelm3d_prepend_compile_flag("-Werror=format-security")
  zelm3d_prepend_compile_flag("-Wformat")
  # AddressSanitizer checks every access itself, and the checked copies that _FORTIFY_SOURCE
  # puts in place of memcpy and its kin would hide some of them from it; the other flags keep.
  if(NOT ZELM3D_SANITIZE)
    zelm3d_prepend_compile_flag("-D_FORTIFY_SOURCE=2")
    # Some compilers define it already, which would make the line above a redefinition.
    zelm3d_prepend_compile_flag("-U_FORTIFY_SOURCE")
  endif()
  zelm3d_prepend_compile_flag("-fstack-clash-protection")
  zelm3d_prepend_compile_flag("-fstack-protector-strong")
endif()
