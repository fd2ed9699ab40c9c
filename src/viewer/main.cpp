#include "app.h"
#include "desktop.h"
#include <zelm3d/trackball.h>

#include <GL/glut.h>

int main(int argc, char **argv) {
    desktop_begin_start_up(argv[0]);
    glutInit(&argc, argv);
    // After glutInit, so that the window is 300 x 300 whatever the command line asked for.
    glutInitWindowSize(300, 300);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutCreateWindow("Zelm 3D ");
    desktop_end_start_up();

    init_scene();

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    // A spinning viewer would otherwise ask for frames while minimised or covered.
    glutWindowStatusFunc(gltb_on_window_status);
    glutMainLoop();
    return 0;
}
