// The cube's tables, its normals and its drawing on an offscreen context.
#include "app.h"
#include "scene.h"

#include "modules_reset.h"
#include "offscreen_gl.h"

#include <gtest/gtest.h>

namespace {

TEST(Normals, AreTheOutwardUnitVectorsTwoPerFace) {
    compute_normals();
    const Float3 expected[12] = {{0, 0, -1}, {0, 0, -1}, {0, 0, 1},  {0, 0, 1},
                                 {0, -1, 0}, {0, -1, 0}, {1, 0, 0},  {1, 0, 0},
                                 {0, 1, 0},  {0, 1, 0},  {-1, 0, 0}, {-1, 0, 0}};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(face_normals[i].x, expected[i].x) << "triangle " << i;
        EXPECT_EQ(face_normals[i].y, expected[i].y) << "triangle " << i;
        EXPECT_EQ(face_normals[i].z, expected[i].z) << "triangle " << i;
        // Every corner of the triangle lies on the face the normal points out of.
        for (int corner : cube_triangles[i]) {
            const Float3 &v = cube_vertices[corner];
            EXPECT_EQ(v.x * expected[i].x + v.y * expected[i].y + v.z * expected[i].z, 5)
                << "triangle " << i << " corner " << corner;
        }
    }
}

struct Triangle {
    const char *name;
    Float3 p0, p1, p2;
    Float3 expected;
};

void PrintTo(const Triangle &c, std::ostream *os) {
    *os << c.name;
}

class TriangleNormal : public ::testing::TestWithParam<Triangle> {};

TEST_P(TriangleNormal, IsTheUnitCrossProductOrOneOneOneWhenDegenerate) {
    const Triangle &c = GetParam();
    const Float3 n = triangle_normal(c.p0, c.p1, c.p2);
    EXPECT_FLOAT_EQ(n.x, c.expected.x);
    EXPECT_FLOAT_EQ(n.y, c.expected.y);
    EXPECT_FLOAT_EQ(n.z, c.expected.z);
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, TriangleNormal,
    ::testing::Values(
        Triangle{"CounterClockwiseInXy", {0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}},
        Triangle{"ClockwiseInXy", {0, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 0, -1}},
        Triangle{
            "Oblique", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.57735027f, 0.57735027f, 0.57735027f}},
        // A degenerate triangle gets (1, 1, 1), which is not of unit length.
        Triangle{"TwoCoincidentCorners", {-5, -5, 5}, {-5, -5, 5}, {5, 5, 5}, {1, 1, 1}},
        Triangle{"OnePoint", {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {1, 1, 1}},
        Triangle{"Collinear", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {1, 1, 1}}),
    [](const auto &info) { return info.param.name; });

class CubeDrawing : public GlTest {};

TEST_F(CubeDrawing, SetsTheFrontMaterial) {
    compute_normals();
    draw_cube();
    const struct {
        GLenum parameter;
        float value[4];
    } expected[] = {{GL_AMBIENT, {0.02f, 0.16f, 0.16f, 1}},
                    {GL_DIFFUSE, {0.1f, 0.8f, 0.8f, 1}},
                    {GL_SPECULAR, {1, 1, 1, 1}},
                    {GL_SHININESS, {100, 0, 0, 0}}};
    for (const auto &e : expected) {
        float value[4] = {};
        glGetMaterialfv(GL_FRONT, e.parameter, value);
        const int count = e.parameter == GL_SHININESS ? 1 : 4;
        for (int i = 0; i < count; i++) {
            EXPECT_FLOAT_EQ(value[i], e.value[i])
                << "parameter " << e.parameter << " [" << i << "]";
        }
    }
}

// The cube turned so that one face looks at the viewer: with back faces culled, both of its
// triangles must show, in the head-on colour, which only a counter-clockwise winding seen from
// outside and an outward normal give.
struct Facing {
    const char *name;
    float degrees, x, y, z; // the turn that brings the face to z = +5
};

void PrintTo(const Facing &c, std::ostream *os) {
    *os << c.name;
}

class FaceTowardsTheViewer : public GlTest, public ::testing::WithParamInterface<Facing> {};

TEST_P(FaceTowardsTheViewer, ShowsBothTrianglesLitHeadOn) {
    modules_reset();
    init_scene();
    reshape(300, 300);
    const Facing &c = GetParam();
    glClear(GL_COLOR_BUFFER_BIT);
    glPushMatrix();
    glRotatef(c.degrees, c.x, c.y, c.z);
    draw_cube();
    glPopMatrix();

    // One probe inside each triangle of the face: the diagonal splits the square.
    for (const auto &probe : {std::pair{110, 185}, std::pair{185, 110}}) {
        const Rgb p = gl_pixel(probe.first, probe.second);
        EXPECT_NEAR(p.r, 155, 3) << probe.first << ", " << probe.second;
        EXPECT_NEAR(p.g, 255, 3) << probe.first << ", " << probe.second;
        EXPECT_NEAR(p.b, 255, 3) << probe.first << ", " << probe.second;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceTowardsTheViewer,
    ::testing::Values(Facing{"PlusZ", 0, 0, 0, 1}, Facing{"MinusZ", 180, 0, 1, 0},
                      Facing{"PlusX", -90, 0, 1, 0}, Facing{"MinusX", 90, 0, 1, 0},
                      Facing{"PlusY", 90, 1, 0, 0}, Facing{"MinusY", -90, 1, 0, 0}),
    [](const auto &info) { return info.param.name; });

} // namespace
