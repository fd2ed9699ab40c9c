// What the core library asks of its platform, in WebAssembly for the web package: the fine clock,
// the few calls of C's library it makes, and a matrix that the module and the trackball share.
// The page's JavaScript gives the clock (performance.now()) and the maths (Math.cos, Math.sin,
// Math.hypot), so that nothing of a C library's stdio or maths is in the module; a broken
// precondition ends the call with the message as a JavaScript error, and the module takes care
// that none is broken.
#include <stdio.h>

#define ZELM3D_IMPORT(module, name) __attribute__((import_module(module), import_name(name)))

extern "C" {

ZELM3D_IMPORT("env", "clock_ms") double zelm3d_clock_ms(void);
ZELM3D_IMPORT("env", "refuse") void zelm3d_refuse(const char *why);
ZELM3D_IMPORT("Math", "cos") double zelm3d_cos(double);
ZELM3D_IMPORT("Math", "sin") double zelm3d_sin(double);
ZELM3D_IMPORT("Math", "hypot") double zelm3d_hypot(double, double);

// Milliseconds with a fraction, on the page's clock.
double gltb_clock_ms(void) {
    return zelm3d_clock_ms();
}

double cos(double x) {
    return zelm3d_cos(x);
}

double sin(double x) {
    return zelm3d_sin(x);
}

double hypot(double x, double y) {
    return zelm3d_hypot(x, y);
}

// The limit's message and the failed assertions go to the module, which throws them.
FILE *const stderr = nullptr;

int fprintf(FILE *, const char *format, ...) {
    zelm3d_refuse(format);
    return 0;
}

int fiprintf(FILE *, const char *format, ...) {
    zelm3d_refuse(format);
    return 0;
}

void __assert_fail(const char *expression, const char *, int, const char *) {
    zelm3d_refuse(expression);
    __builtin_trap();
}

// The 16 floats of GL's column-major order that the module hands matrices in and out through.
float *zelm3d_matrix(void) {
    static float matrix[16];
    return matrix;
}
}
