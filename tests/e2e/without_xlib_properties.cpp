// Linked into a copy of the viewer with dlsym wrapped, hides Xlib's XSetWMProperties from the
// viewer's own, as a program linked with Xlib statically would find it missing.
#include <dlfcn.h>

#include <cstring>

extern "C" void *__real_dlsym(void *handle, const char *name);

extern "C" void *__wrap_dlsym(void *handle, const char *name) {
    return std::strcmp(name, "XSetWMProperties") == 0 ? nullptr : __real_dlsym(handle, name);
}
