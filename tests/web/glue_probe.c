/* A small GLUT program of the page's tests, built for the web with the viewer's glue, that does
 * one thing the viewer does not, named by its first argument:
 *   idle-sets-idle       an idle callback that sets itself again on every call;
 *   status-replace       a window-status callback replaced by another, which prints
 *                        "status B <state>" on each change;
 *   status-remove        a window-status callback removed with NULL;
 *   exit-from-CALLBACK   exit(3) from the callback named: mouse, motion, passive, keyboard,
 *                        idle, display, reshape (its second call, the first being in main) or
 *                        timer.
 * The callbacks that can end it print "CALLBACK called" as they run, so that a test sees what
 * ran. */
#include <GL/glut.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *exit_from = "";

/* Ends the program with status 3 when `callback` is the one named. */
static void called(const char *callback) {
    printf("%s called\n", callback);
    if (strcmp(callback, exit_from) == 0) {
        exit(3);
    }
}

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    called("display");
}

static void reshape(int width, int height) {
    static int calls;
    glViewport(0, 0, width, height);
    if (++calls >= 2) {
        called("reshape");
    }
}

static void mouse(int button, int state, int x, int y) {
    (void)button, (void)state, (void)x, (void)y;
    called("mouse");
}

static void motion(int x, int y) {
    (void)x, (void)y;
    called("motion");
}

static void passive(int x, int y) {
    (void)x, (void)y;
    called("passive");
}

static void keyboard(unsigned char key, int x, int y) {
    (void)key, (void)x, (void)y;
    called("keyboard");
}

static void idle(void) {
    called("idle");
}

static void idle_sets_idle(void) {
    glutIdleFunc(idle_sets_idle);
}

static void timer(int value) {
    (void)value;
    called("timer");
}

static void status_a(int state) {
    printf("status A %d\n", state);
}

static void status_b(int state) {
    printf("status B %d\n", state);
}

int main(int argc, char **argv) {
    const char *what = argc > 1 ? argv[1] : "";
    if (strncmp(what, "exit-from-", 10) == 0) {
        exit_from = what + 10;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(300, 300);
    glutCreateWindow("glue probe");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(passive);
    glutKeyboardFunc(keyboard);
    if (strcmp(what, "idle-sets-idle") == 0) {
        glutIdleFunc(idle_sets_idle);
    } else if (strcmp(exit_from, "idle") == 0) {
        glutIdleFunc(idle);
    } else if (strcmp(exit_from, "timer") == 0) {
        glutTimerFunc(50, timer, 0);
    } else if (strncmp(what, "status-", 7) == 0) {
        glutWindowStatusFunc(status_a);
        glutWindowStatusFunc(strcmp(what, "status-replace") == 0 ? status_b : NULL);
    }
    printf("started %s\n", what);
    glutMainLoop();
    return 0;
}
