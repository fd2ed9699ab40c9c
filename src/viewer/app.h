// The application shell: one-time render set-up and the GLUT callbacks, each with GLUT's own
// signature. Window coordinates are GLUT pixels with the origin at the top-left corner.
#ifndef ZELM3D_APP_H
#define ZELM3D_APP_H

// Sets the render state and light 0, computes the normals and sets up the trackball; needs a
// current GL context.
void init_scene(void);

// Draws one frame: the cube under the trackball rotation, then a buffer swap.
void display(void);

// Fits viewport and projection to a window of width x height pixels; a height of 0 changes
// nothing.
void reshape(int width, int height);

// Ends the program with status 0 on Escape (27) and ignores every other key.
void keyboard(unsigned char key, int x, int y);

// Forwards a button event at pixel (x, y) to the trackball; a left press with Shift held, and
// the release that ends it, stand in for the middle button's.
void mouse(int button, int state, int x, int y);

// Forwards a movement to pixel (x, y) with a button held to the trackball.
void motion(int x, int y);

#endif
