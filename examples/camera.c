/* A model in a scene of its own, seen through two viewports of one window. On the right, a camera
 * of the program's own circles the scene, looking at its centre from above (the arrow keys move
 * it round and up or down); there the trackball turns the model about its yellow ball, in the
 * eye's axes whatever the camera: drag with the middle button, or with the left button while
 * Shift is held, and let go while still moving to leave it spinning. On the left, a fixed camera
 * shows the same model where it stands in the scene, seen from the front. Escape quits.
 *
 *     cc camera.c $(pkg-config --cflags --libs zelm3d-trackball) -o camera
 *
 * The trackball keeps its turn in the eye's axes: as the camera goes round, the model keeps the
 * face it turned to the camera, which the left viewport shows as a turn in the scene.
 */
#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <stdlib.h>

static int window_width = 600, window_height = 300;

/* The camera on the right: degrees round the scene's vertical axis, and up from its floor. */
static float azimuth = 30, elevation = 35;

/* The model stands a unit left of the scene's centre; it turns about the yellow ball, 1.5 units
 * along its own x axis, off its origin. */
static const float pivot[3] = {1.5f, 0.0f, 0.0f};

static void place_model(void) {
    glTranslatef(-1.0f, 0.0f, 0.0f);
}

/* A grey cube at the model's origin, a rod to the yellow ball at the pivot, and a red ball in
 * front of the yellow one, which shows which way the model has turned. */
static void draw_model(void) {
    glColor3f(0.7f, 0.7f, 0.75f);
    glutSolidCube(1.0);
    glPushMatrix();
    glTranslatef(0.75f, 0.0f, 0.0f);
    glScalef(1.0f, 0.15f, 0.15f);
    glutSolidCube(1.0);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(pivot[0], pivot[1], pivot[2]);
    glColor3f(0.95f, 0.85f, 0.1f);
    glutSolidSphere(0.35, 24, 12);
    glTranslatef(0.0f, 0.0f, 0.55f);
    glColor3f(0.9f, 0.1f, 0.1f);
    glutSolidSphere(0.2, 16, 8);
    glPopMatrix();
}

/* The scene's floor, a dark square under the model. */
static void draw_floor(void) {
    glColor3f(0.2f, 0.3f, 0.45f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-3.0f, -1.0f, -3.0f);
    glVertex3f(-3.0f, -1.0f, 3.0f);
    glVertex3f(3.0f, -1.0f, 3.0f);
    glVertex3f(3.0f, -1.0f, -3.0f);
    glEnd();
}

/* The projection of a viewport width x height with 45 degrees of vertical field. */
static void project(int width, int height) {
    const double aspect = (double)width / height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.414 * aspect, 0.414 * aspect, -0.414, 0.414, 1.0, 40.0);
    glMatrixMode(GL_MODELVIEW);
}

/* The camera that circles the scene's centre 9 units off, looking at it: the eye's own turn,
 * which turns the scene the other way. */
static void circling_camera(void) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -9.0f);
    glRotatef(elevation, 1.0f, 0.0f, 0.0f);
    glRotatef(-azimuth, 0.0f, 1.0f, 0.0f);
}

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const int half = window_width / 2;

    /* Right: the circling camera, and the model turned about its pivot in the eye's axes. */
    glViewport(half, 0, window_width - half, window_height);
    project(window_width - half, window_height);
    circling_camera();
    draw_floor();
    place_model();
    gltb_apply_in_view(pivot); /* once per frame, where the model's matrix is complete */
    float model_view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, model_view);
    draw_model();

    /* Left: a fixed camera in front of the scene. The model stands in the scene as the right
     * camera shows it: the inverse of that camera, undoing its turns in reverse order, after
     * the right viewport's model-view matrix. */
    glViewport(0, 0, half, window_height);
    project(half, window_height);
    glLoadIdentity();
    glTranslatef(0.0f, -0.5f, -9.0f);
    glRotatef(15.0f, 1.0f, 0.0f, 0.0f);
    draw_floor();
    glRotatef(azimuth, 0.0f, 1.0f, 0.0f);
    glRotatef(-elevation, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 0.0f, 9.0f);
    glMultMatrixf(model_view);
    draw_model();

    glutSwapBuffers();
}

static void reshape(int width, int height) {
    window_width = width;
    window_height = height;
    /* The trackball's part of the window, in the pointer's coordinates: the right half. */
    gltb_set_viewport(width / 2, 0, width - width / 2, height);
}

static void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    if (key == 27) {
        exit(0);
    }
}

static void arrows(int key, int x, int y) {
    (void)x;
    (void)y;
    if (key == GLUT_KEY_LEFT || key == GLUT_KEY_RIGHT) {
        azimuth += key == GLUT_KEY_RIGHT ? 15.0f : -15.0f;
    } else if (key == GLUT_KEY_UP && elevation < 80) {
        elevation += 10;
    } else if (key == GLUT_KEY_DOWN && elevation > -10) {
        elevation -= 10;
    }
    glutPostRedisplay();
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

int main(int argc, char **argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(window_width, window_height);
    glutCreateWindow("Camera");
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0); /* from the eye, in each viewport */
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    gltb_setup(GLUT_MIDDLE_BUTTON);
    gltb_set_follow(true);

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(arrows);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutWindowStatusFunc(gltb_on_window_status);
    glutMainLoop();
    return 0;
}
