/*
 * Holds the cube's tables, its light and its material, and draws it in immediate mode.
 * compute_normals derives one unit normal per triangle from the vertex and index tables into
 * face_normals, which draw_cube then reads every frame. So it has to run before the first draw, as
 * init_scene sees to, and again if either table changes.
 */
#include "scene.h"

#include <GL/gl.h>

#include <cmath>

// The index's bits pick the signs: bit 0 for x, bit 1 for y, bit 2 for z, so 5 (binary 101) is {5,
// -5, 5}.
const Float3 cube_vertices[8] = {
    {-5, -5, -5}, {5, -5, -5}, {-5, 5, -5}, {5, 5, -5},
    {-5, -5, 5},  {5, -5, 5},  {-5, 5, 5},  {5, 5, 5},
};

// Corners run counterclockwise seen from outside. Reversing a row would turn its normal inward and
// have back-face culling drop the triangle.
const int cube_triangles[12][3] = {
    {0, 2, 3}, {3, 1, 0}, // z = -5
    {4, 5, 7}, {7, 6, 4}, // z = +5
    {0, 1, 5}, {5, 4, 0}, // y = -5
    {1, 3, 7}, {7, 5, 1}, // x = +5
    {3, 2, 6}, {6, 7, 3}, // y = +5
    {2, 0, 4}, {4, 6, 2}, // x = -5
};

Float3 face_normals[12];

const float light_position[4] = {0.0f, 0.0f, 1.0f, 0.0f}; // w = 0: directional
const float light_ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
const float light_diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float light_specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};

// A cyan, fairly glossy surface.
static const float material_ambient[4] = {0.02f, 0.16f, 0.16f, 1.0f};
static const float material_diffuse[4] = {0.1f, 0.8f, 0.8f, 1.0f};
static const float material_specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
static const float material_shininess = 100.0f;

Float3 triangle_normal(Float3 p0, Float3 p1, Float3 p2) {
    const Float3 u = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Float3 w = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    // The cross product u x w: for {0, 2, 3}, u = (0, 10, 0) and w = (10, 10, 0) give (0, 0,
    // -100), scaled below to (0, 0, -1).
    const Float3 n = {
        static_cast<float>(static_cast<double>(u.y) * w.z - static_cast<double>(u.z) * w.y),
        static_cast<float>(static_cast<double>(u.z) * w.x - static_cast<double>(u.x) * w.z),
        static_cast<float>(static_cast<double>(u.x) * w.y - static_cast<double>(u.y) * w.x),
    };
    const float length = static_cast<float>(std::sqrt(static_cast<double>(n.x) * n.x +
                                                      static_cast<double>(n.y) * n.y +
                                                      static_cast<double>(n.z) * n.z));
    // Corners on one line span no area; this avoids dividing by zero, though (1, 1, 1) is not unit
    // length.
    if (length == 0) {
        return {1, 1, 1};
    }
    return {static_cast<float>(n.x / static_cast<double>(length)),
            static_cast<float>(n.y / static_cast<double>(length)),
            static_cast<float>(n.z / static_cast<double>(length))};
}

void compute_normals(void) {
    for (int i = 0; i < 12; i++) {
        const int *corner = cube_triangles[i];
        face_normals[i] = triangle_normal(cube_vertices[corner[0]], cube_vertices[corner[1]],
                                          cube_vertices[corner[2]]);
    }
}

void draw_cube(void) {
    glMaterialfv(GL_FRONT, GL_AMBIENT, material_ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material_diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material_specular);
    glMaterialfv(GL_FRONT, GL_SHININESS, &material_shininess);

    // One normal serves all three corners, so each face is evenly lit despite smooth shading.
    for (int i = 0; i < 12; i++) {
        glBegin(GL_TRIANGLES);
        // GL reads three floats from this address, so Float3 must keep x, y and z adjacent and in
        // order.
        glNormal3fv(&face_normals[i].x);
        for (int corner : cube_triangles[i]) {
            glVertex3fv(&cube_vertices[corner].x);
        }
        glEnd();
    }
}
