/* A lit teapot turned with Zelm 3D's trackball: drag with the middle button, or with the left
 * button while Shift is held; let go while still moving and it keeps spinning, until the next
 * press. Escape quits.
 *
 *     cc teapot.c $(pkg-config --cflags --libs zelm3d-trackball) -o teapot
 */
#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <stdlib.h>

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gltb_apply(); /* once per frame, before the model */
    glutSolidTeapot(1.0);
    glPopMatrix();
    glutSwapBuffers();
}

static void reshape(int width, int height) {
    if (height == 0) {
        return;
    }
    gltb_resize(width, height);
    glViewport(0, 0, width, height);

    /* 45 degrees of vertical field: tan(22.5 degrees) = 0.414 at the near plane. */
    const double aspect = (double)width / height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.414 * aspect, 0.414 * aspect, -0.414, 0.414, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
}

static void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    if (key == 27) {
        exit(0);
    }
}

/* Whether the left button's press, made with Shift held, stands in for the middle button's, as
 * for a mouse without one: its release then does too, whether Shift is still held or not. */
static int left_is_middle = 0;

static void mouse(int button, int state, int x, int y) {
    if (button == GLUT_LEFT_BUTTON) {
        if (state == GLUT_DOWN) {
            left_is_middle = (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0;
        }
        if (left_is_middle) {
            button = GLUT_MIDDLE_BUTTON;
        }
        if (state == GLUT_UP) {
            left_is_middle = 0;
        }
    }
    gltb_on_mouse(button, state, x, y);
    glutPostRedisplay();
}

static void motion(int x, int y) {
    gltb_on_motion(x, y);
    glutPostRedisplay();
}

int main(int argc, char **argv) {
    static const GLfloat gold[4] = {0.8f, 0.6f, 0.2f, 1.0f};

    glutInit(&argc, argv);
    glutInitWindowSize(300, 300);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutCreateWindow("Teapot");

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0); /* white, from the eye's +z */
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, gold);
    gltb_setup(GLUT_MIDDLE_BUTTON);
    /* Follow mode: the teapot follows the hand and spins at the hand's speed whatever the
     * display's frame rate, which is what a new program wants. */
    gltb_set_follow(true);
    /* The default. With false the trackball leaves GLUT's idle callback to the program, and a
     * release always stops the teapot. */
    gltb_set_spin(true);

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    /* No frames for a spin while the window is hidden or covered. */
    glutWindowStatusFunc(gltb_on_window_status);
    glutMainLoop();
    return 0;
}
