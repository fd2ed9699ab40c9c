#include "app.h"

#include "scene.h"
#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <cstdlib>

void init_scene(void) {
    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    // The model-view matrix is still the identity, so the light stays fixed in eye space and
    // shines along the line of sight.
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);

    compute_normals();
    gltb_setup(GLUT_MIDDLE_BUTTON);
}

void display(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gltb_apply();
    draw_cube();
    glPopMatrix();
    glFlush();
    glutSwapBuffers();
}

void reshape(int width, int height) {
    if (height == 0) {
        return;
    }
    gltb_resize(width, height);
    glViewport(0, 0, width, height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 1.0, 100.0);

    // The cube's centre sits 30 units in front of the eye, so the cube, whose corners lie at most
    // 8.66 from its centre, stays well inside the near and far planes whatever its rotation.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -30);
}

void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    if (key == 27) {
        exit(0);
    }
}

// Whether the left button's press, made with Shift held, went to the trackball as the middle
// button's: its release then goes there too, Shift or not, so that letting go of Shift first
// leaves no drag open, and a release with Shift whose press had none ends no drag.
static bool left_is_middle = false;

void mouse(int button, int state, int x, int y) {
    if (button == GLUT_LEFT_BUTTON) {
        if (state == GLUT_DOWN) {
            left_is_middle = (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0;
        }
        if (left_is_middle) {
            button = GLUT_MIDDLE_BUTTON;
        }
        if (state == GLUT_UP) {
            left_is_middle = false;
        }
    }
    gltb_on_mouse(button, state, x, y);
    glutPostRedisplay();
}

void motion(int x, int y) {
    gltb_on_motion(x, y);
    glutPostRedisplay();
}
