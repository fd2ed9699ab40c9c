// Drives the real viewer, or any GLUT program, in a private X server for the demo, the end-to-end
// tests and the benchmarks alike: the servers, the programs under test, their windows and
// pictures, input through XTest, and requests to the window manager.
#ifndef ZELM3D_X_SESSION_H
#define ZELM3D_X_SESSION_H

#include "input.h"
#include "programs.h"
#include "servers.h"
#include "window_manager.h"
#include "windows.h"

#endif
