// The cube scene: corner and triangle tables, face normals, light values and the drawing.
#ifndef ZELM3D_SCENE_H
#define ZELM3D_SCENE_H

#include "float3.h"

// Corner k of the cube of edge 10 centred on the origin: x, y and z are +5 where bits 0, 1 and 2
// of k are set, else -5.
extern const Float3 cube_vertices[8];

// Twelve triangles as corner indices, two per face, counter-clockwise seen from outside.
extern const int cube_triangles[12][3];

// One normal per triangle, of unit length unless the triangle is degenerate; zero until
// compute_normals has run.
extern Float3 face_normals[12];

// Light 0, a white directional light from +z fixed in eye space: four floats each.
extern const float light_position[4];
extern const float light_ambient[4];
extern const float light_diffuse[4];
extern const float light_specular[4];

// The normal of triangle (p0, p1, p2) wound counter-clockwise; (1, 1, 1) when it is degenerate.
Float3 triangle_normal(Float3 p0, Float3 p1, Float3 p2);

// Fills face_normals from the corner and triangle tables; makes no GL call.
void compute_normals(void);

// Sets the cube's material and draws its 12 triangles into the current GL context.
void draw_cube(void);

#endif
