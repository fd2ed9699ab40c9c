# What a developer installs: the header, the libraries, their pkg-config files and their CMake
# package. The paths are relative to the prefix, so that an installed tree still works once moved.
# Two components, as Debian splits such libraries: trackball_core, the core library with the
# header and the CMake package, which needs neither GLUT nor GL; trackball, the GLUT library on
# top of it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(ZELM3D_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zelm3D)
install(TARGETS zelm3d_trackball EXPORT Zelm3DTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT trackball)
# The core has a file of targets of its own, so that finding it never looks for GLUT.
install(TARGETS zelm3d_trackball_core EXPORT Zelm3DCoreTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT trackball_core)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/zelm3d/trackball.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelm3d COMPONENT trackball_core)
install(EXPORT Zelm3DTargets NAMESPACE Zelm3D:: DESTINATION ${ZELM3D_CMAKE_DIR}
        COMPONENT trackball)
install(EXPORT Zelm3DCoreTargets NAMESPACE Zelm3D:: DESTINATION ${ZELM3D_CMAKE_DIR}
        COMPONENT trackball_core)
# On Windows the package also sets up a static freeglut as the build does.
set(ZELM3D_CONFIG_WINDOWS_GLUT "")
if(WIN32)
  set(ZELM3D_CONFIG_WINDOWS_GLUT "\ninclude(\${CMAKE_CURRENT_LIST_DIR}/windows_glut.cmake)")
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows_glut.cmake DESTINATION ${ZELM3D_CMAKE_DIR}
          COMPONENT trackball)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/Zelm3DConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/Zelm3DConfig.cmake INSTALL_DESTINATION ${ZELM3D_CMAKE_DIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/Zelm3DConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Zelm3DConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/Zelm3DConfigVersion.cmake
        DESTINATION ${ZELM3D_CMAKE_DIR} COMPONENT trackball_core)

# pkg-config finds the prefix from where the file lies.
set(ZELM3D_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ZELM3D_PC_TO_PREFIX /prefix/${ZELM3D_PC_DIR} /prefix)
string(REGEX REPLACE "/$" "" ZELM3D_PC_TO_PREFIX "${ZELM3D_PC_TO_PREFIX}")
# Windows has no gl.pc: GL is opengl32. Its freeglut's module is glut where freeglut was built to
# replace GLUT, as scripts/cross builds it, and freeglut on MSYS2: a program names its own GLUT
# beside this module, which requires none.
if(WIN32)
  set(ZELM3D_PC_REQUIRES "")
  set(ZELM3D_PC_SYSTEM_LIBS "-lopengl32")
  if(ZELM3D_RUNTIME_LIBRARIES)
    string(APPEND ZELM3D_PC_SYSTEM_LIBS " ${ZELM3D_RUNTIME_LIBRARIES}")
  endif()
else()
  set(ZELM3D_PC_REQUIRES "glut gl")
  set(ZELM3D_PC_SYSTEM_LIBS "-lm")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelm3d-trackball.pc.in zelm3d-trackball.pc @ONLY)
set(ZELM3D_CORE_PC_SYSTEM_LIBS "")
if(NOT WIN32)
  set(ZELM3D_CORE_PC_SYSTEM_LIBS "-lm")
elseif(ZELM3D_RUNTIME_LIBRARIES)
  set(ZELM3D_CORE_PC_SYSTEM_LIBS "${ZELM3D_RUNTIME_LIBRARIES}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zelm3d-trackball-core.pc.in zelm3d-trackball-core.pc
               @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zelm3d-trackball.pc
        DESTINATION ${ZELM3D_PC_DIR} COMPONENT trackball)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zelm3d-trackball-core.pc
        DESTINATION ${ZELM3D_PC_DIR} COMPONENT trackball_core)
