// The least a GLUT program can draw: the same window as the viewer, cleared and swapped as fast
// as GLUT is idle. The viewer's frame rate and start-up are measured against it.
#include <GL/glut.h>

#include <cstdlib>

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void idle(void) {
    glutPostRedisplay();
}

static void keyboard(unsigned char key, int, int) {
    if (key == 27) {
        exit(0);
    }
}

int main(int argc, char **argv) {
    glutInit(&argc, argv);
    glutInitWindowSize(300, 300);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutCreateWindow("Zelm 3D ");
    glutDisplayFunc(display);
    glutKeyboardFunc(keyboard);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
