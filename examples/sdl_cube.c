/* An SDL 2 window with a lit cyan cube drawn with fixed-function GL, as most SDL and GLFW
 * programs of GL 2.1 draw, turned by Zelm 3D's core library in follow mode: the core's turn goes
 * onto GL's own model-view matrix. Drag with the middle button, or with the left button while
 * Shift is held; let go while still moving and the cube keeps spinning. The loop waits for
 * events while nothing moves, and draws continuously only while the cube spins. Escape quits; a
 * GL error ends it with status 3.
 *
 *     cc sdl_cube.c $(pkg-config --cflags --libs zelm3d-trackball-core sdl2 gl) -o sdl_cube
 */
#include <zelm3d/trackball.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <stdio.h>
#include <stdlib.h>

/* Ends the program with status 3 if GL reports an error, saying where. */
static void check_gl(const char *where) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        fprintf(stderr, "sdl_cube: GL error 0x%04x %s\n", error, where);
        exit(3);
    }
}

/* A cube of edge 2 about the origin: each face's normal and its corners, counterclockwise seen
 * from outside. */
static void draw_cube(void) {
    static const GLfloat normals[6][3] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},
                                          {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}};
    static const GLfloat corners[6][4][3] = {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                                             {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
                                             {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},
                                             {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
                                             {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},
                                             {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}};
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; f++) {
        glNormal3fv(normals[f]);
        for (int c = 0; c < 4; c++) {
            glVertex3fv(corners[f][c]);
        }
    }
    glEnd();
}

static void draw(SDL_Window *window) {
    int width, height;
    SDL_GL_GetDrawableSize(window, &width, &height);
    if (height == 0) {
        return;
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = (double)width / height;
    glFrustum(-0.414 * aspect, 0.414 * aspect, -0.414, 0.414, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -6);

    /* The frame's turn on GL's model-view matrix: read it, turn it about the model's origin in the
     * eye's axes, load it back. */
    float model_view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, model_view);
    gltb_apply_to_view(model_view, NULL);
    glLoadMatrixf(model_view);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_cube();
    check_gl("in a frame");
    SDL_GL_SwapWindow(window);
}

/* SDL's middle button is 2, its left 1; a left press made with Shift stands in for the middle
 * button's, and so does its release. Returns the button that the trackball is told of. */
static int button_of(const SDL_MouseButtonEvent *e) {
    static int left_is_middle = 0;
    if (e->button != SDL_BUTTON_LEFT) {
        return e->button;
    }
    if (e->state == SDL_PRESSED) {
        left_is_middle = (SDL_GetModState() & KMOD_SHIFT) != 0;
    }
    const int button = left_is_middle ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
    if (e->state == SDL_RELEASED) {
        left_is_middle = 0;
    }
    return button;
}

/* Takes one event; false for the end of the program. Sets *stale where the picture is out of
 * date. */
static int take(const SDL_Event *e, int *stale) {
    switch (e->type) {
    case SDL_QUIT:
        return 0;
    case SDL_KEYDOWN:
        return e->key.keysym.sym != SDLK_ESCAPE;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        /* SDL's press is 1 and its release 0, and each event carries the time SDL took it, in
         * its milliseconds: the trackball reads the hand from those, however late the frame
         * hands the events on. */
        gltb_on_button_at(button_of(&e->button), e->button.state == SDL_PRESSED, e->button.x,
                          e->button.y, e->button.timestamp);
        *stale = 1;
        return 1;
    case SDL_MOUSEMOTION:
        gltb_on_motion_at(e->motion.x, e->motion.y, e->motion.timestamp);
        *stale = 1;
        return 1;
    case SDL_WINDOWEVENT:
        /* The window's size in its own coordinates, which the pointer's are in. */
        if (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e->window.data2 > 0) {
            gltb_resize(e->window.data1, e->window.data2);
        }
        *stale = 1;
        return 1;
    default:
        return 1;
    }
}

int main(void) {
    /* The press that gives the window the focus starts a drag too, as in any GLUT program: SDL
     * would drop a press that comes within 10 ms of the focus. */
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "sdl_cube: SDL does not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window *window = SDL_CreateWindow("SDL cube", 100, 100, 300, 300, SDL_WINDOW_OPENGL);
    if (window == NULL || SDL_GL_CreateContext(window) == NULL) {
        fprintf(stderr, "sdl_cube: no window with an OpenGL 2.1 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    /* A light from the eye on a cyan material, ambient and diffuse. */
    static const GLfloat cyan[4] = {0.1f, 0.8f, 0.8f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, cyan);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    check_gl("at the start");

    int width, height;
    SDL_GetWindowSize(window, &width, &height);
    gltb_setup_without_gl(SDL_BUTTON_MIDDLE);
    gltb_set_follow(true); /* the core's own default, said here for the reader */
    gltb_resize(width, height);

    int running = 1, stale = 1;
    while (running) {
        if (stale || gltb_spinning()) {
            draw(window);
            stale = 0;
        }
        SDL_Event e;
        /* A spin needs every frame; at rest the loop sleeps until an event comes. */
        if (gltb_spinning() ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, 1000)) {
            do {
                running = running && take(&e, &stale);
            } while (running && SDL_PollEvent(&e));
        }
    }
    SDL_Quit();
    return 0;
}
