# 64-bit Windows, with Debian's mingw-w64 compiler of the posix thread model, whose C++ library
# has std::mutex and std::thread, and the libraries that scripts/cross builds for it into
# build-windows/deps (freeglut, linked statically, and GoogleTest). The programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The libraries built for it: in ZELM3D_WINDOWS_DEPS, or where scripts/cross builds them.
set(zelm3d_windows_deps "$ENV{ZELM3D_WINDOWS_DEPS}")
if(NOT zelm3d_windows_deps)
  get_filename_component(zelm3d_windows_deps "${CMAKE_CURRENT_LIST_DIR}/../../build-windows/deps"
                         ABSOLUTE)
endif()
# A CMAKE_PREFIX_PATH given, such as an installed trackball's, is searched as a root of its own.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${zelm3d_windows_deps}" ${CMAKE_PREFIX_PATH})
# Their .pc files alone, or FindGLUT takes the build machine's libglut.
set(ENV{PKG_CONFIG_LIBDIR} "${zelm3d_windows_deps}/lib/pkgconfig")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
