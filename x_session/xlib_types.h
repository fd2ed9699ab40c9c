// Xlib's own types, declared here so that tests need not take in Xlib's macros.
#ifndef ZELM3D_X_SESSION_XLIB_TYPES_H
#define ZELM3D_X_SESSION_XLIB_TYPES_H

typedef struct _XDisplay Display;
typedef unsigned long Window;

#endif
