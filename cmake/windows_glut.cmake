# freeglut on Windows, for the build and for programs that find the installed trackball. A static
# freeglut (libglut.a, not an import library's .dll.a) must not have its calls declared as a
# DLL's, and links Windows' own libraries after it; its header's atexit wrapper names calls that
# only the DLL has.
if(WIN32 AND TARGET GLUT::GLUT)
  get_target_property(zelm3d_glut_location GLUT::GLUT IMPORTED_LOCATION_RELEASE)
  if(NOT zelm3d_glut_location)
    get_target_property(zelm3d_glut_location GLUT::GLUT IMPORTED_LOCATION)
  endif()
  if(zelm3d_glut_location MATCHES "\\.a$" AND NOT zelm3d_glut_location MATCHES "\\.dll\\.a$")
    set_property(TARGET GLUT::GLUT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
                 FREEGLUT_STATIC GLUT_DISABLE_ATEXIT_HACK)
    set_property(TARGET GLUT::GLUT APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                 opengl32 winmm gdi32 user32)
  endif()
endif()
