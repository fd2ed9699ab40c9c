// The viewer's one shared type: three single-precision floats.
#ifndef ZELM3D_FLOAT3_H
#define ZELM3D_FLOAT3_H

// A cube corner, a face normal, a point on the trackball's sphere or a rotation axis.
struct Float3 {
    float x, y, z;
};

#endif
