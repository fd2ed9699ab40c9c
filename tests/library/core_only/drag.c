/* A drag through the core library with no window at all: it links with the core alone, and
 * exits 0 when the drag turned the model. */
#include <zelm3d/trackball.h>

int main(void) {
    float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gltb_select(7);
    gltb_setup_without_gl(2);
    gltb_resize(300, 300);
    gltb_on_button(2, true, 150, 150);
    gltb_on_motion(180, 150);
    gltb_on_button(2, false, 180, 150);
    gltb_apply_to(rotation); /* a frame: it folds the drag in */
    return rotation[0] < 0.99f ? 0 : 1;
}
