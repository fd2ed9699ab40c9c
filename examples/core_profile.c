/* A lit cyan cube drawn with a shader in an OpenGL 3.3 core context, turned by Zelm 3D's
 * trackball through the program's own matrices: no fixed-function call at all. The program draws
 * its own frames from its own idle callback (a square in the lower left corner brightens and
 * darkens with the time), so the trackball leaves GLUT's idle callback alone and its spin shows in
 * those frames. Drag with the middle button, or with the left button while Shift is held; let go
 * while still moving and the cube keeps spinning. Escape quits; a GL error ends it with status 3.
 *
 *     cc core_profile.c $(pkg-config --cflags --libs zelm3d-trackball) -o core_profile
 *
 * It needs freeglut, for the core context, and a GL library that exports GL 3.3's calls, as
 * Mesa's does.
 */
#define GL_GLEXT_PROTOTYPES
#include <zelm3d/trackball.h>

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <math.h>
#include <stdlib.h>

#include "shader_cube.h"

static GLuint program, vertex_array;
static GLint model_view_at, projection_at;
static int window_width = 300, window_height = 300;

static void display(void) {
    /* The cube 8 units in front of the eye, under the trackball's rotation. */
    float model_view[16];
    cube_model_view(model_view);
    gltb_apply_to(model_view);
    glUseProgram(program);
    glBindVertexArray(vertex_array);
    cube_draw(window_width, window_height, model_view, model_view_at, projection_at);

    /* The program's own animation: a 20-pixel square whose grey goes up and down every 2 s. */
    const float grey = (float)(0.5 + 0.5 * sin(glutGet(GLUT_ELAPSED_TIME) * 3.14159265 / 1000.0));
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 20, 20);
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    cube_check_gl("core_profile", "in a frame");
    glutSwapBuffers();
}

/* The program's frames, continuously: its animation, and any spin of the cube with it. */
static void idle(void) {
    glutPostRedisplay();
}

static void reshape(int width, int height) {
    if (height == 0) {
        return;
    }
    gltb_resize(width, height);
    window_width = width;
    window_height = height;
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
}

static void motion(int x, int y) {
    gltb_on_motion(x, y);
}

int main(int argc, char **argv) {
    glutInit(&argc, argv);
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(300, 300);
    glutCreateWindow("Core profile");

    program = cube_program("core_profile", cube_vertex_shader_330, cube_fragment_shader_330);
    model_view_at = glGetUniformLocation(program, "model_view");
    projection_at = glGetUniformLocation(program, "projection");
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    cube_buffer();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    cube_check_gl("core_profile", "at the start");

    /* No GL call from the trackball: the program keeps its own matrices. */
    gltb_setup_without_gl(GLUT_MIDDLE_BUTTON);
    gltb_set_follow(true);
    /* The program's idle callback draws every frame; the trackball leaves it alone. */
    gltb_use_idle(false);

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
