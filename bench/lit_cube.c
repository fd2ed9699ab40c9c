/* The least the viewer's picture takes, as a plain C program of its own, linked with GLUT, GLU
 * and GL alone: the same window, set-up and lit cube, turned each frame by a fixed increment
 * with the same GL calls as the viewer's frame (clear, push, the rotation's matrix calls, the
 * materials and the 12 triangles, pop, flush, swap), as fast as GLUT is idle. It has no
 * trackball, no C++ runtime and no module of the viewer's, and takes no input but Escape. The
 * viewer's spin is measured against it, so that whatever the viewer's build, libraries and
 * event handling add shows. Its rotation is not re-orthonormalised: over a measured run's ten
 * thousand frames at most, GL's single-precision folds leave its columns within 1e-5 of unit
 * length, far from denormal numbers, so it draws the cube the viewer draws. */
#include <GL/glu.h>
#include <GL/glut.h>

#include <stdlib.h>

/* The cube centred on the origin, edge 10; each triangle counter-clockwise from outside, with
 * its face's normal. */
static const float corners[8][3] = {{-5, -5, -5}, {5, -5, -5}, {-5, 5, -5}, {5, 5, -5},
                                    {-5, -5, 5},  {5, -5, 5},  {-5, 5, 5},  {5, 5, 5}};
static const int triangles[12][3] = {{0, 2, 3}, {3, 1, 0}, {4, 5, 7}, {7, 6, 4},
                                     {0, 1, 5}, {5, 4, 0}, {1, 3, 7}, {7, 5, 1},
                                     {3, 2, 6}, {6, 7, 3}, {2, 0, 4}, {4, 6, 2}};
static const float normals[12][3] = {{0, 0, -1}, {0, 0, -1}, {0, 0, 1},  {0, 0, 1},
                                     {0, -1, 0}, {0, -1, 0}, {1, 0, 0},  {1, 0, 0},
                                     {0, 1, 0},  {0, 1, 0},  {-1, 0, 0}, {-1, 0, 0}};
static const float light_position[4] = {0, 0, 1, 0};
static const float light_ambient[4] = {0.2f, 0.2f, 0.2f, 1};
static const float light_diffuse[4] = {1, 1, 1, 1};
static const float light_specular[4] = {0.5f, 0.5f, 0.5f, 1};
static const float material_ambient[4] = {0.02f, 0.16f, 0.16f, 1};
static const float material_diffuse[4] = {0.1f, 0.8f, 0.8f, 1};
static const float material_specular[4] = {1, 1, 1, 1};

/* The increment that the benchmark's flick of 6 pixels from the centre leaves: about y. */
static const float angle = 3.6049469f;
static float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

static void draw(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, 0, 1, 0);
    glMultMatrixf(rotation);
    glGetFloatv(GL_MODELVIEW_MATRIX, rotation);
    glPopMatrix();
    glMultMatrixf(rotation);
    glMaterialfv(GL_FRONT, GL_AMBIENT, material_ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material_specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 100);
    for (int i = 0; i < 12; i++) {
        glBegin(GL_TRIANGLES);
        glNormal3fv(normals[i]);
        for (int k = 0; k < 3; k++) {
            glVertex3fv(corners[triangles[i][k]]);
        }
        glEnd();
    }
    glPopMatrix();
    glFlush();
    glutSwapBuffers();
}

static void idle(void) {
    glutPostRedisplay();
}

static void reshape(int width, int height) {
    if (height == 0) {
        return;
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, (double)width / (double)height, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -30);
}

static void keyboard(unsigned char key, int x, int y) {
    (void)x;
    (void)y;
    if (key == 27) {
        exit(0);
    }
}

int main(int argc, char **argv) {
    glutInit(&argc, argv);
    glutInitWindowSize(300, 300);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutCreateWindow("Zelm 3D ");
    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_SMOOTH);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glutDisplayFunc(draw);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
