# cpack -G DEB: three Debian packages from the install's components, each bit for bit the same
# wherever and whenever they are built from the same tree.
#   zelm3d                        the viewer, with its desktop files; its dependencies are the
#                                 ones dpkg-shlibdeps finds in the program;
#   libzelm3d-trackball-core-dev  the trackball's core for developers: header, static library,
#                                 pkg-config and CMake files, manual and examples; it needs no
#                                 GLUT or GL;
#   libzelm3d-trackball-dev       the GLUT library on top of it, with GLUT's and GL's
#                                 development files, and every example.
set(CPACK_PACKAGE_NAME zelm3d)
set(CPACK_PACKAGE_CONTACT "${ZELM3D_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL viewer trackball trackball_core)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)

# Each description is written whole, its summary first: CPack would otherwise put one summary in
# front of both, and falls back from a component's description to nothing. Lines of at most 80
# characters, as Debian's tools show them.
set(CPACK_DEBIAN_VIEWER_PACKAGE_NAME zelm3d)
set(CPACK_DEBIAN_VIEWER_DESCRIPTION [=[lit cube turned with a virtual trackball
Zelm 3D opens one small OpenGL window and shows a lit cyan cube, which you
turn with a virtual trackball: drag with the middle mouse button, or with the
left button while Shift is held. Letting go straight after a movement leaves
the cube spinning; Escape quits.
It draws with fixed-function OpenGL through GLUT, and runs on Mesa's software
renderer on machines without a GPU.]=])
set(CPACK_DEBIAN_VIEWER_PACKAGE_SHLIBDEPS ON)
# Mesa's software renderer, for machines without a GPU driver.
set(CPACK_DEBIAN_VIEWER_PACKAGE_RECOMMENDS "libgl1-mesa-dri")

set(CPACK_DEBIAN_TRACKBALL_CORE_PACKAGE_NAME libzelm3d-trackball-core-dev)
set(CPACK_DEBIAN_TRACKBALL_CORE_DESCRIPTION [=[virtual trackball for any program with a window (development files)
Zelm 3D's trackball turns mouse drags into a rotation of the model that a
program draws: a drag turns it about an axis in the screen plane, and letting
go straight after a movement leaves it spinning.
This package holds the static library libzelm3d-trackball-core.a with its C
and C++ header, for programs of GLFW, SDL or any toolkit: it links neither
GLUT nor GL. With it come its pkg-config and CMake package files, the manual
pages of the trackball's functions and example programs of GLFW and SDL.]=])
set(CPACK_DEBIAN_TRACKBALL_CORE_PACKAGE_SECTION libdevel)

set(CPACK_DEBIAN_TRACKBALL_PACKAGE_NAME libzelm3d-trackball-dev)
set(CPACK_DEBIAN_TRACKBALL_DESCRIPTION [=[virtual trackball for GLUT programs (development files)
Zelm 3D's trackball turns mouse drags into a rotation of the model that a
program draws: a drag turns it about an axis in the screen plane, and letting
go straight after a movement leaves it spinning.
This package holds the static library libzelm3d-trackball.a for GLUT
programs, on top of the core library of libzelm3d-trackball-core-dev, with
its pkg-config and CMake package files and example programs.]=])
set(CPACK_DEBIAN_TRACKBALL_PACKAGE_SECTION libdevel)
# The core it builds on, and what the GLUT library's pkg-config file and CMake package name: GLUT
# and GL.
set(CPACK_DEBIAN_TRACKBALL_PACKAGE_DEPENDS
    "libzelm3d-trackball-core-dev (= ${PROJECT_VERSION}), libglut-dev, libgl-dev")

# The packages' exact file names, for the scripts that check them: name_version_architecture.deb,
# one a line in package-files.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ZELM3D_DEB_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE dpkg_status)
if(dpkg_status EQUAL 0)
  set(package_files "")
  foreach(component VIEWER TRACKBALL TRACKBALL_CORE)
    set(file ${CPACK_DEBIAN_${component}_PACKAGE_NAME}_${PROJECT_VERSION}_${ZELM3D_DEB_ARCHITECTURE}.deb)
    set(CPACK_DEBIAN_${component}_FILE_NAME ${file})
    string(APPEND package_files "${file}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/package-files "${package_files}")
else()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
endif()

# File times from the release's date, unless the builder sets SOURCE_DATE_EPOCH itself.
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake.in cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_options.cmake)
include(CPack)
