// The least the viewer's picture takes: the same window, set-up and lit cube, turned each frame by
// a fixed increment with the same GL calls as the viewer's frame (clear, push, the rotation's
// matrix calls, the materials and the 12 triangles, pop, flush, swap), as fast as GLUT is idle.
// It has no trackball and takes no input but Escape. The viewer's spin is measured against it.
// Its rotation is not re-orthonormalised: over a measured run's ten thousand frames at most, GL's
// single-precision folds leave its columns within 1e-5 of unit length, far from denormal numbers,
// so it draws the cube the viewer draws.
#include "app.h"
#include "scene.h"

#include <GL/glut.h>

#include <cstdlib>

namespace {

// The increment that the benchmark's flick of 6 pixels from the centre leaves: about y.
constexpr float angle = 3.6049469f;
float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void draw(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, 0, 1, 0);
    glMultMatrixf(rotation);
    glGetFloatv(GL_MODELVIEW_MATRIX, rotation);
    glPopMatrix();
    glMultMatrixf(rotation);
    draw_cube();
    glPopMatrix();
    glFlush();
    glutSwapBuffers();
}

void idle(void) {
    glutPostRedisplay();
}

} // namespace

int main(int argc, char **argv) {
    glutInit(&argc, argv);
    glutInitWindowSize(300, 300);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutCreateWindow("Zelm 3D ");
    init_scene();
    glutDisplayFunc(draw);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
