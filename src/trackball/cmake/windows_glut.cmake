# freeglut on Windows, for the library's build, the program that takes its folder alone, and
# programs that find the installed trackball; once, however often it is included. A static
# freeglut (libglut.a, not an import library's .dll.a) must not have its calls declared as a
# DLL's, and links Windows' own libraries after it; its header's atexit wrapper names calls that
# only the DLL has.
if(WIN32 AND TARGET GLUT::GLUT)
  get_target_property(zelm3d_glut_location GLUT::GLUT IMPORTED_LOCATION_RELEASE)
  if(NOT zelm3d_glut_location)
    get_target_property(zelm3d_glut_location GLUT::GLUT IMPORTED_LOCATION)
  endif()
  get_target_property(zelm3d_glut_definitions GLUT::GLUT INTERFACE_COMPILE_DEFINITIONS)
  if(zelm3d_glut_location MATCHES "\\.a$" AND NOT zelm3d_glut_location MATCHES "\\.dll\\.a$"
     AND NOT "FREEGLUT_STATIC" IN_LIST zelm3d_glut_definitions)
    set_property(TARGET GLUT::GLUT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
                 FREEGLUT_STATIC GLUT_DISABLE_ATEXIT_HACK)
    set_property(TARGET GLUT::GLUT APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                 opengl32 winmm gdi32 user32)
  endif()
endif()
