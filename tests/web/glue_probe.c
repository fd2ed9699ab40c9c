/* A small GLUT program of the page's tests, built for the web with the viewer's glue, that does
 * one thing the viewer does not, named by its first argument:
 *   idle-sets-idle       an idle callback that sets itself again on every call;
 *   status-replace       a window-status callback replaced by another, which prints
 *                        "status B <state>" on each change;
 *   status-remove        a window-status callback removed with NULL;
 *   exit-from-CALLBACK   exit(3) from the callback named: mouse, motion, passive, keyboard,
 *                        idle, display, reshape (its second call, the first being in main) or
 *                        timer;
 *   idle-exits           an idle callback that calls exit(5) on its 100th call;
 *   plain-size           asks for a 640 x 480 window, on a page whose CSS does not size the
 *                        canvas;
 *   plain-reshape        the same, and glutReshapeWindow(200, 100) at a key;
 *   fullscreen           glutFullScreen() at a press of a button;
 *   normals              four lit squares, one a quadrant, each given its normal by another mix
 *                        of glNormal3f/glNormal3fv and glVertex3f/glVertex3fv, after a normal
 *                        facing away from the light outside glBegin;
 *   colours              four squares, each given its colour or texture coordinate another way:
 *                        lit orange through GL_COLOR_MATERIAL with the colour given once before
 *                        glBegin and a normal inside it (top left); green for the lower two
 *                        vertices and blue for the upper two, each given inside glBegin before
 *                        the first of its two (top right); blue, given outside glBegin
 *                        (bottom left); and the right half of a red and yellow texture, its
 *                        coordinate given once outside glBegin (bottom right);
 *   hand-samples         prints each sample of the pointer that the glue hands the trackball's
 *                        gltb_on_motion_at, "sample X Y TIME", and each motion callback's
 *                        "motion X Y".
 * The callbacks that can end it print "CALLBACK called" as they run, so that a test sees what
 * ran, the mouse callback "button BUTTON STATE", and the reshape callback "reshape WIDTH HEIGHT".
 */
#include <GL/glut.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *exit_from = "";
static int normals = 0, colours = 0, hand_samples = 0;

/* The trackball's call for the pointer's samples, which the glue hands each of them to where the
 * program exports it, as the viewer does. */
void gltb_on_motion_at(double x, double y, double time_ms) {
    if (hand_samples) {
        printf("sample %.3f %.3f %.3f\n", x, y, time_ms);
    }
}

/* Ends the program with status 3 when `callback` is the one named. */
static void called(const char *callback) {
    printf("%s called\n", callback);
    if (strcmp(callback, exit_from) == 0) {
        exit(3);
    }
}

/* A square of a quadrant, facing the light, its normal given as `how` says: n for glNormal3f, N
 * for glNormal3fv, then v for glVertex3f, V for glVertex3fv. */
static void square(const char *how, float x, float y) {
    static const float toward[3] = {0, 0, 1};
    const float corners[4][3] = {
        {x, y, 0}, {x + 0.8f, y, 0}, {x + 0.8f, y + 0.8f, 0}, {x, y + 0.8f, 0}};
    glNormal3f(0, 0, -1); /* away from the light: a square that keeps it is dark */
    glBegin(GL_QUADS);
    if (how[0] == 'n') {
        glNormal3f(toward[0], toward[1], toward[2]);
    } else {
        glNormal3fv(toward);
    }
    for (int i = 0; i < 4; i++) {
        if (how[1] == 'v') {
            glVertex3f(corners[i][0], corners[i][1], corners[i][2]);
        } else {
            glVertex3fv(corners[i]);
        }
    }
    glEnd();
}

/* The four corners of a square of a quadrant, from (x, y). */
static void corners(float x, float y) {
    glVertex3f(x, y, 0);
    glVertex3f(x + 0.8f, y, 0);
    glVertex3f(x + 0.8f, y + 0.8f, 0);
    glVertex3f(x, y + 0.8f, 0);
}

static void draw_colours(void) {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 0.5f, 0.0f);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    corners(-0.9f, 0.1f);
    glEnd();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);

    glBegin(GL_QUADS);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.1f, 0.1f, 0);
    glVertex3f(0.9f, 0.1f, 0);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.9f, 0.9f, 0);
    glVertex3f(0.1f, 0.9f, 0);
    glEnd();

    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    corners(-0.9f, -0.9f);
    glEnd();

    static const unsigned char texels[2][3] = {{255, 0, 0}, {255, 255, 0}};
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(0.75f, 0.5f);
    glBegin(GL_QUADS);
    corners(0.1f, -0.9f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
}

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    if (colours) {
        draw_colours();
    }
    if (normals) {
        /* GL's default light from +z, and its default material: 214 of 255 facing it. */
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        square("nv", -0.9f, 0.1f);
        square("nV", 0.1f, 0.1f);
        square("Nv", -0.9f, -0.9f);
        square("NV", 0.1f, -0.9f);
    }
    glutSwapBuffers();
    called("display");
}

static void reshape(int width, int height) {
    static int calls;
    printf("reshape %d %d\n", width, height);
    glViewport(0, 0, width, height);
    if (++calls >= 2) {
        called("reshape");
    }
}

static int fullscreen = 0, reshape_at_a_key = 0;

static void mouse(int button, int state, int x, int y) {
    (void)x, (void)y;
    printf("button %d %d\n", button, state);
    if (fullscreen && state == GLUT_DOWN) {
        glutFullScreen();
    }
    called("mouse");
}

static void motion(int x, int y) {
    if (hand_samples) {
        printf("motion %d %d\n", x, y);
    }
    called("motion");
}

static void passive(int x, int y) {
    (void)x, (void)y;
    called("passive");
}

static void keyboard(unsigned char key, int x, int y) {
    (void)key, (void)x, (void)y;
    if (reshape_at_a_key) {
        glutReshapeWindow(200, 100);
    }
    called("keyboard");
}

static void idle(void) {
    called("idle");
}

static void idle_exits(void) {
    static int calls;
    if (++calls == 100) {
        printf("idle called 100 times\n");
        exit(5);
    }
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
    fullscreen = strcmp(what, "fullscreen") == 0;
    reshape_at_a_key = strcmp(what, "plain-reshape") == 0;
    if (strncmp(what, "plain-", 6) == 0) {
        glutInitWindowSize(640, 480);
    } else {
        glutInitWindowSize(300, 300);
    }
    glutCreateWindow("glue probe");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(passive);
    glutKeyboardFunc(keyboard);
    normals = strcmp(what, "normals") == 0;
    colours = strcmp(what, "colours") == 0;
    hand_samples = strcmp(what, "hand-samples") == 0;
    if (strcmp(what, "idle-sets-idle") == 0) {
        glutIdleFunc(idle_sets_idle);
    } else if (strcmp(what, "idle-exits") == 0) {
        glutIdleFunc(idle_exits);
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
