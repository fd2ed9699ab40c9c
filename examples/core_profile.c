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
#include <stdio.h>
#include <stdlib.h>

static GLuint program, vertex_array;
static GLint model_view_at, projection_at;
static float projection[16];

static const char *const vertex_shader =
    "#version 330 core\n"
    "layout(location = 0) in vec3 position;\n"
    "layout(location = 1) in vec3 normal;\n"
    "uniform mat4 model_view;\n"
    "uniform mat4 projection;\n"
    "out vec3 eye_normal;\n"
    "void main() {\n"
    "    eye_normal = mat3(model_view) * normal;\n"
    "    gl_Position = projection * model_view * vec4(position, 1.0);\n"
    "}\n";

/* A light from the eye, as the viewer's: ambient and diffuse on a cyan material. */
static const char *const fragment_shader =
    "#version 330 core\n"
    "in vec3 eye_normal;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    float lit = max(dot(normalize(eye_normal), vec3(0.0, 0.0, 1.0)), 0.0);\n"
    "    colour = vec4(vec3(0.1, 0.8, 0.8) * (0.2 + 0.8 * lit), 1.0);\n"
    "}\n";

/* Ends the program with status 3 if GL reports an error. */
static void check_gl(const char *where) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        fprintf(stderr, "core_profile: GL error 0x%04x %s\n", error, where);
        exit(3);
    }
}

static GLuint compile(GLenum kind, const char *source) {
    const GLuint shader = glCreateShader(kind);
    GLint compiled = 0;
    glShaderSource(shader, 1, &source, NULL);
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, NULL, log);
        fprintf(stderr, "core_profile: a shader does not compile: %s\n", log);
        exit(3);
    }
    return shader;
}

/* The cube of edge 2 about the origin: each face two triangles, counterclockwise from outside,
 * each vertex its position and its face's normal. */
static void make_cube(void) {
    static const float faces[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                      {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    float vertices[36][6];
    for (int f = 0; f < 6; f++) {
        const float *n = faces[f];
        /* Two unit vectors across the face: u along the next axis after n's, v = n x u, so that
         * u x v = n and the corners run counterclockwise seen from outside. */
        const int axis = f / 2;
        float u[3] = {0, 0, 0};
        u[(axis + 1) % 3] = 1;
        const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                            n[0] * u[1] - n[1] * u[0]};
        for (int c = 0; c < 6; c++) {
            float *vertex = vertices[6 * f + c];
            for (int i = 0; i < 3; i++) {
                vertex[i] = n[i] + corners[c][0] * u[i] + corners[c][1] * v[i];
                vertex[3 + i] = n[i];
            }
        }
    }
    GLuint buffer;
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (void *)0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (void *)(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
}

static void display(void) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    /* The program's own animation: a 20-pixel square whose grey goes up and down every 2 s. */
    const float grey = (float)(0.5 + 0.5 * sin(glutGet(GLUT_ELAPSED_TIME) * 3.14159265 / 1000.0));
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 20, 20);
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    /* The cube 8 units in front of the eye, under the trackball's rotation. */
    float model_view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -8, 1};
    gltb_apply_to(model_view);
    glUseProgram(program);
    glUniformMatrix4fv(model_view_at, 1, GL_FALSE, model_view);
    glUniformMatrix4fv(projection_at, 1, GL_FALSE, projection);
    glBindVertexArray(vertex_array);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    check_gl("in a frame");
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
    glViewport(0, 0, width, height);
    /* 45 degrees of vertical field, from 1 to 20 units: cot(22.5 degrees) = 2.414. */
    const float f = 2.4142136f, near = 1, far = 20;
    for (int i = 0; i < 16; i++) {
        projection[i] = 0;
    }
    projection[0] = f * height / width;
    projection[5] = f;
    projection[10] = (far + near) / (near - far);
    projection[11] = -1;
    projection[14] = 2 * far * near / (near - far);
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

    program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex_shader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment_shader));
    glLinkProgram(program);
    model_view_at = glGetUniformLocation(program, "model_view");
    projection_at = glGetUniformLocation(program, "projection");
    make_cube();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    check_gl("at the start");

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
