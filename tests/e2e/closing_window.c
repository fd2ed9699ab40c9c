/* A GLUT program with two windows, "Closing: first" and "Closing: second", each turning a cube with
 * a trackball of its own, whose first window goes away while it spins: the key d destroys it
 * (glutDestroyWindow), or the window manager closes it. The program goes on with its second
 * window. With the argument "teardown" the first window's trackball is torn down before it goes:
 * before glutDestroyWindow, and in the close callback freeglut calls for a closed window; without
 * it the program forgets. With "follow" both trackballs are in follow mode.
 */
#include <zelm3d/trackball.h>

#include <GL/freeglut.h>

#include <string.h>

static int teardown = 0;

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gltb_apply();
    glutSolidCube(1.4);
    glPopMatrix();
    glutSwapBuffers();
}

static void reshape(int width, int height) {
    gltb_resize(width, height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.414, 0.414, -0.414, 0.414, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
}

static void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    if (key == 'd') {
        if (teardown) {
            gltb_teardown();
        }
        glutDestroyWindow(glutGetWindow());
    }
}

static void mouse(int button, int state, int x, int y) {
    gltb_on_mouse(button, state, x, y);
    glutPostRedisplay();
}

static void motion(int x, int y) {
    gltb_on_motion(x, y);
    glutPostRedisplay();
}

static void set_up_window(int follow) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    gltb_setup(GLUT_MIDDLE_BUTTON);
    gltb_set_follow(follow);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutWindowStatusFunc(gltb_on_window_status);
}

int main(int argc, char **argv) {
    int follow = 0;
    glutInit(&argc, argv);
    for (int i = 1; i < argc; i++) {
        follow = follow || strcmp(argv[i], "follow") == 0;
        teardown = teardown || strcmp(argv[i], "teardown") == 0;
    }
    /* A closed window goes, and the program with it only once its last window has gone. */
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(300, 300);

    glutCreateWindow("Closing: first");
    set_up_window(follow);
    glutKeyboardFunc(keyboard);
    if (teardown) {
        glutCloseFunc(gltb_teardown);
    }

    glutInitWindowPosition(420, 100);
    glutCreateWindow("Closing: second");
    set_up_window(follow);

    glutMainLoop();
    return 0;
}
