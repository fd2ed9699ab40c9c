/* Two GLFW windows, each with a lit cyan cube drawn by a shader in an OpenGL 3.3 core context and
 * turned by a trackball of its own from Zelm 3D's core library, which links neither GLUT nor GL.
 * Drag with the middle button, or with the left button while Shift is held; let go while still
 * moving and the cube keeps spinning. The loop waits for events while nothing moves, and draws
 * continuously only while a cube spins. Escape quits; a GL error ends it with status 3.
 *
 *     cc glfw_cube.c $(pkg-config --cflags --libs zelm3d-trackball-core glfw3 gl) -o glfw_cube
 *
 * It needs a GL library that exports GL 3.3's calls, as Mesa's does.
 */
#define GL_GLEXT_PROTOTYPES
#include <zelm3d/trackball.h>

#include <GLFW/glfw3.h>
#include <GL/glext.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "shader_cube.h"

/* One window: its context's objects, and whether its picture is out of date. */
struct view {
    GLFWwindow *window;
    GLuint program, vertex_array;
    GLint model_view_at, projection_at;
    bool left_is_middle; /* the left button's press, made with Shift, stands in for the middle's */
    double x, y;         /* the pointer's position, as the last motion gave it */
    bool stale;
};

static struct view views[2];

/* Every call below acts on the trackball of the window the event came to: its key is the
 * window's pointer. */
static struct view *select_view(GLFWwindow *window) {
    gltb_select((intptr_t)window);
    return glfwGetWindowUserPointer(window);
}

static void on_button(GLFWwindow *window, int button, int action, int mods) {
    struct view *v = select_view(window);
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            v->left_is_middle = (mods & GLFW_MOD_SHIFT) != 0;
        }
        if (v->left_is_middle) {
            button = GLFW_MOUSE_BUTTON_MIDDLE;
        }
        if (action == GLFW_RELEASE) {
            v->left_is_middle = false;
        }
    }
    /* GLFW's press is 1 and its release 0: gltb_on_button, not gltb_on_mouse. */
    gltb_on_button(button, action == GLFW_PRESS, (int)floor(v->x), (int)floor(v->y));
    v->stale = true;
}

/* The button's position is the last motion's: glfwGetCursorPos asks where the pointer is now,
 * which may be past the press. GLFW tells no time of its events, so they go without one, and
 * the trackball times them as they come. */
static void on_motion(GLFWwindow *window, double x, double y) {
    struct view *v = select_view(window);
    v->x = x;
    v->y = y;
    gltb_on_motion((int)floor(x), (int)floor(y));
    v->stale = true;
}

/* The window's size in screen coordinates, which the pointer's positions are in; the viewport
 * takes the framebuffer's pixels, which differ on a scaled screen. */
static void on_resize(GLFWwindow *window, int width, int height) {
    struct view *v = select_view(window);
    if (height > 0) {
        gltb_resize(width, height);
    }
    v->stale = true;
}

static void on_refresh(GLFWwindow *window) {
    select_view(window)->stale = true;
}

static void on_key(GLFWwindow *window, int key, int scancode, int action, int mods) {
    (void)scancode;
    (void)mods;
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    }
}

static void draw(struct view *v) {
    int width, height;
    float model_view[16];
    glfwMakeContextCurrent(v->window);
    glfwGetFramebufferSize(v->window, &width, &height);
    if (height == 0) {
        return;
    }
    cube_model_view(model_view);
    select_view(v->window);
    gltb_apply_to(model_view);
    glUseProgram(v->program);
    glBindVertexArray(v->vertex_array);
    cube_draw(width, height, model_view, v->model_view_at, v->projection_at);
    cube_check_gl("glfw_cube", "in a frame");
    glfwSwapBuffers(v->window);
    v->stale = false;
}

static void open_view(struct view *v, const char *title, int x) {
    v->window = glfwCreateWindow(300, 300, title, NULL, NULL);
    if (v->window == NULL) {
        fprintf(stderr, "glfw_cube: no window with an OpenGL 3.3 core context\n");
        exit(1);
    }
    glfwSetWindowPos(v->window, x, 100);
    glfwSetWindowUserPointer(v->window, v);
    glfwGetCursorPos(v->window, &v->x, &v->y);
    glfwMakeContextCurrent(v->window);
    glfwSwapInterval(1);
    v->program = cube_program("glfw_cube", cube_vertex_shader_330, cube_fragment_shader_330);
    v->model_view_at = glGetUniformLocation(v->program, "model_view");
    v->projection_at = glGetUniformLocation(v->program, "projection");
    glGenVertexArrays(1, &v->vertex_array);
    glBindVertexArray(v->vertex_array);
    cube_buffer();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    cube_check_gl("glfw_cube", "at the start");

    int width, height;
    glfwGetWindowSize(v->window, &width, &height);
    select_view(v->window);
    gltb_setup_without_gl(GLFW_MOUSE_BUTTON_MIDDLE);
    gltb_resize(width, height);
    v->stale = true;

    glfwSetMouseButtonCallback(v->window, on_button);
    glfwSetCursorPosCallback(v->window, on_motion);
    glfwSetWindowSizeCallback(v->window, on_resize);
    glfwSetWindowRefreshCallback(v->window, on_refresh);
    glfwSetKeyCallback(v->window, on_key);
}

int main(void) {
    if (!glfwInit()) {
        fprintf(stderr, "glfw_cube: GLFW does not start\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    open_view(&views[0], "GLFW cube: first", 100);
    open_view(&views[1], "GLFW cube: second", 420);

    while (!glfwWindowShouldClose(views[0].window) && !glfwWindowShouldClose(views[1].window)) {
        for (int i = 0; i < 2; i++) {
            select_view(views[i].window);
            if (views[i].stale || gltb_spinning()) {
                draw(&views[i]);
            }
        }
        /* A spin needs every frame; at rest the loop sleeps until an event comes. */
        if (gltb_any_spinning()) {
            glfwPollEvents();
        } else {
            glfwWaitEventsTimeout(1.0);
        }
    }
    glfwTerminate();
    return 0;
}
