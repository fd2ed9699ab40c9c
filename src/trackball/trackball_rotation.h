// The trackball's rotation arithmetic, shared by both modes: a drag step between two points of
// the virtual sphere, unit quaternions in double, and the fold of a turn into a column-major
// rotation matrix. It holds no state. Nothing here is part of the library's interface.
#ifndef ZELM3D_TRACKBALL_ROTATION_H
#define ZELM3D_TRACKBALL_ROTATION_H

#include "float3.h"

#pragma GCC visibility push(hidden)

// A rotation as a unit quaternion, in double: follow mode composes the hand's steps with these.
struct GltbQuaternion {
    double w = 1, x = 0, y = 0, z = 0;
};

// Writes the drag step that turns sphere point p to sphere point q: an angle in degrees about an
// axis in the screen plane, not normalised, each stored in single precision.
void gltb_step(Float3 p, Float3 q, float *degrees, Float3 *axis);

// The turn by `degrees` about the unit axis (x, y, z), counterclockwise as glRotate turns.
GltbQuaternion gltb_quaternion(double degrees, double x, double y, double z);

// The turn a after the turn b.
GltbQuaternion gltb_compose(GltbQuaternion a, GltbQuaternion b);

// Whether q turns at all.
bool gltb_quaternion_turns(GltbQuaternion q);

// Puts the turn q on the left of the column-major rotation `matrix`, in double, as glRotate
// would, orthonormalising it where it moved.
void gltb_fold(float matrix[16], GltbQuaternion q);

// Turns the 3 x 3 part of the column-major matrix m back into a rotation, in double.
void gltb_orthonormalise(float m[16]);

// Writes into r, by rows, the rotation nearest to the 3 x 3 part of the column-major matrix m;
// false where that part is not finite, is singular or is a reflection.
bool gltb_nearest_rotation(const float m[16], double r[3][3]);

// Writes T(e) x r x T(-e) x model_view into the column-major `model_view`, in double, where r is
// the column-major rotation and e the model's point `pivot` (its origin where null) carried into
// eye coordinates by model_view: the model turns about the pivot, in the eye's axes.
void gltb_turn_in_view(float model_view[16], const float r[16], const float pivot[3]);

#pragma GCC visibility pop

#endif
