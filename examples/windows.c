/* Two windows and a subwindow, each with a model of its own turned by its own trackball: a gold
 * teapot in the first window, a green cube in a subwindow at its lower right, and a red torus in
 * the second window. Drag with the middle button, or with the left button while Shift is held;
 * let go while still moving and the model keeps spinning. Escape quits.
 *
 *     cc windows.c $(pkg-config --cflags --libs zelm3d-trackball) -o windows
 *
 * Every trackball call acts on the current window's trackball, and GLUT makes a window current
 * before each of its callbacks: the callbacks below serve every window alike.
 */
#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <stdlib.h>

static void display_teapot(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gltb_apply();
    glutSolidTeapot(1.0);
    glPopMatrix();
    glutSwapBuffers();
}

static void display_cube(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gltb_apply();
    glutSolidCube(1.4);
    glPopMatrix();
    glutSwapBuffers();
}

static void display_torus(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    gltb_apply();
    glutSolidTorus(0.4, 1.0, 24, 48);
    glPopMatrix();
    glutSwapBuffers();
}

static void reshape(int width, int height) {
    if (height == 0) {
        return;
    }
    gltb_resize(width, height); /* this window's trackball, whatever the others' sizes */
    glViewport(0, 0, width, height);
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

/* Whether the left button's press, made with Shift held, stands in for the middle button's: its
 * release then does too, whether Shift is still held or not. */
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

/* The current window's light, material and callbacks, and its trackball. */
static void set_up_window(void (*display)(void), const GLfloat colour[4], GLfloat clear) {
    glClearColor(clear, clear, clear, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
    gltb_setup(GLUT_MIDDLE_BUTTON);
    gltb_set_follow(true);

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutWindowStatusFunc(gltb_on_window_status);
}

int main(int argc, char **argv) {
    static const GLfloat gold[4] = {0.8f, 0.6f, 0.2f, 1.0f};
    static const GLfloat green[4] = {0.2f, 0.8f, 0.3f, 1.0f};
    static const GLfloat red[4] = {0.9f, 0.2f, 0.2f, 1.0f};

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(300, 300);
    const int first_window = glutCreateWindow("Windows: first");
    set_up_window(display_teapot, gold, 0);

    /* 100 x 100 at the first window's lower right, with a grey background of its own. */
    glutCreateSubWindow(first_window, 190, 190, 100, 100);
    set_up_window(display_cube, green, 0.25f);

    /* Beside the first window, where a window manager leaves the choice to the program. */
    glutInitWindowPosition(420, 100);
    glutInitWindowSize(300, 300);
    glutCreateWindow("Windows: second");
    set_up_window(display_torus, red, 0);

    glutMainLoop();
    return 0;
}
