/* A GLUT program with two windows, "Cubes: first" and "Cubes: second", each turning a cube with a
 * trackball of its own, written as GLUT programs are. The key d destroys the window it is pressed
 * in (glutDestroyWindow), as the window manager may close it; Escape ends the program. Arguments:
 *   follow    both trackballs in follow mode;
 *   teardown  a window's trackball is torn down before it goes: before glutDestroyWindow, and in
 *             the close callback that freeglut calls for a closed window; without it the program
 *             forgets;
 *   own-loop  a loop of the program's own, glutMainLoopEvent() over and over, where GLUT runs no
 *             idle callback: the loop asks for a spin's frames itself, as the manual's recipe.
 */
#include <zelm3d/trackball.h>

#include <GL/freeglut.h>

#include <string.h>

static int teardown = 0;
static int running = 1;
static int windows[2]; /* GLUT's ids, 0 once a window has gone */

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

static void forget(int window) {
    for (int i = 0; i < 2; i++) {
        windows[i] = windows[i] == window ? 0 : windows[i];
    }
}

/* For a window the window manager closes; also called for glutDestroyWindow. */
static void closed(void) {
    forget(glutGetWindow());
    if (teardown) {
        gltb_teardown();
    }
}

static void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    if (key == 27) {
        running = 0;
        glutLeaveMainLoop();
    } else if (key == 'd') {
        const int window = glutGetWindow();
        if (teardown) {
            gltb_teardown();
        }
        forget(window);
        glutDestroyWindow(window);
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

static int set_up_window(const char *title, int follow) {
    const int window = glutCreateWindow(title);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    gltb_setup(GLUT_MIDDLE_BUTTON);
    gltb_set_follow(follow);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutWindowStatusFunc(gltb_on_window_status);
    glutCloseFunc(closed);
    return window;
}

int main(int argc, char **argv) {
    int follow = 0, own_loop = 0;
    glutInit(&argc, argv);
    for (int i = 1; i < argc; i++) {
        follow = follow || strcmp(argv[i], "follow") == 0;
        teardown = teardown || strcmp(argv[i], "teardown") == 0;
        own_loop = own_loop || strcmp(argv[i], "own-loop") == 0;
    }
    /* A closed window goes, and the program goes on with the other. */
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(300, 300);
    windows[0] = set_up_window("Cubes: first", follow);
    glutInitWindowPosition(420, 100);
    windows[1] = set_up_window("Cubes: second", follow);

    if (!own_loop) {
        glutMainLoop();
        return 0;
    }
    while (running) {
        glutMainLoopEvent();
        /* The idle callback runs only inside glutMainLoop: each spinning window's next frame. */
        for (int i = 0; i < 2; i++) {
            if (windows[i] != 0) {
                glutSetWindow(windows[i]);
                if (gltb_spinning()) {
                    glutPostRedisplay();
                }
            }
        }
    }
    return 0;
}
