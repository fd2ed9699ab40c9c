/* The lit cyan cube of the shader examples, drawn with the program's own matrices: its vertices,
 * its shaders (GLSL 3.30 core, and 1.20 for GL 2.1), a perspective projection and a GL error
 * check. Each example includes it once, after GL's headers and with GL_GLEXT_PROTOTYPES. */
#ifndef ZELM3D_EXAMPLES_SHADER_CUBE_H
#define ZELM3D_EXAMPLES_SHADER_CUBE_H

#include <stdio.h>
#include <stdlib.h>

/* A light from the eye, as the viewer's: ambient and diffuse on a cyan material. The vertex's
 * attributes are bound to locations 0 (position) and 1 (normal). */
static const char *const cube_vertex_shader_330 =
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
static const char *const cube_fragment_shader_330 =
    "#version 330 core\n"
    "in vec3 eye_normal;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    float lit = max(dot(normalize(eye_normal), vec3(0.0, 0.0, 1.0)), 0.0);\n"
    "    colour = vec4(vec3(0.1, 0.8, 0.8) * (0.2 + 0.8 * lit), 1.0);\n"
    "}\n";
static const char *const cube_vertex_shader_120 =
    "#version 120\n"
    "attribute vec3 position;\n"
    "attribute vec3 normal;\n"
    "uniform mat4 model_view;\n"
    "uniform mat4 projection;\n"
    "varying vec3 eye_normal;\n"
    "void main() {\n"
    "    eye_normal = mat3(model_view) * normal;\n"
    "    gl_Position = projection * model_view * vec4(position, 1.0);\n"
    "}\n";
static const char *const cube_fragment_shader_120 =
    "#version 120\n"
    "varying vec3 eye_normal;\n"
    "void main() {\n"
    "    float lit = max(dot(normalize(eye_normal), vec3(0.0, 0.0, 1.0)), 0.0);\n"
    "    gl_FragColor = vec4(vec3(0.1, 0.8, 0.8) * (0.2 + 0.8 * lit), 1.0);\n"
    "}\n";

/* Ends the program with status 3 if GL reports an error, naming `who` and `where`. */
static void cube_check_gl(const char *who, const char *where) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        fprintf(stderr, "%s: GL error 0x%04x %s\n", who, error, where);
        exit(3);
    }
}

static GLuint cube_compile(const char *who, GLenum kind, const char *source) {
    const GLuint shader = glCreateShader(kind);
    GLint compiled = 0;
    glShaderSource(shader, 1, &source, NULL);
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, NULL, log);
        fprintf(stderr, "%s: a shader does not compile: %s\n", who, log);
        exit(3);
    }
    return shader;
}

/* The shader program from two sources, its attributes at locations 0 and 1. */
static GLuint cube_program(const char *who, const char *vertex, const char *fragment) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, cube_compile(who, GL_VERTEX_SHADER, vertex));
    glAttachShader(program, cube_compile(who, GL_FRAGMENT_SHADER, fragment));
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "normal");
    glLinkProgram(program);
    return program;
}

/* The cube of edge 2 about the origin: each face two triangles, counterclockwise from outside,
 * each vertex its position and its face's normal. */
static void cube_vertices(float vertices[36][6]) {
    static const float faces[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                      {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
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
}

/* The cube's vertices in a new buffer, bound, with attributes 0 and 1 pointing into it. */
static void cube_buffer(void) {
    float vertices[36][6];
    GLuint buffer;
    cube_vertices(vertices);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (void *)0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), (void *)(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
}

/* 45 degrees of vertical field, from 1 to 20 units, for a width x height viewport. */
static void cube_projection(float projection[16], int width, int height) {
    const float f = 2.4142136f, near = 1, far = 20; /* cot(22.5 degrees) */
    for (int i = 0; i < 16; i++) {
        projection[i] = 0;
    }
    projection[0] = f * height / width;
    projection[5] = f;
    projection[10] = (far + near) / (near - far);
    projection[11] = -1;
    projection[14] = 2 * far * near / (near - far);
}

/* The model-view matrix of the cube 8 units in front of the eye, before the trackball's turn. */
static void cube_model_view(float model_view[16]) {
    for (int i = 0; i < 16; i++) {
        model_view[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    model_view[14] = -8;
}

/* Draws the cube with `model_view` into a width x height viewport with the current program,
 * whose uniforms are at the locations given, and its vertices bound. */
static void cube_draw(int width, int height, const float model_view[16], GLint model_view_at,
                      GLint projection_at) {
    float projection[16];
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cube_projection(projection, width, height);
    glUniformMatrix4fv(model_view_at, 1, GL_FALSE, model_view);
    glUniformMatrix4fv(projection_at, 1, GL_FALSE, projection);
    glDrawArrays(GL_TRIANGLES, 0, 36);
}

#endif
