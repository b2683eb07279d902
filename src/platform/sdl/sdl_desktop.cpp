// The X server asked directly whether a window manager that understands fullscreen runs.
#include "platform/sdl/sdl_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QX_HAVE_X11)
#include <X11/Xatom.h>
#endif

namespace qx {

bool desktopMakesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QX_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    // A window manager of the desktop standard lists the fullscreen state among what it supports.
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == 0 || fullscreen == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success && data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
        }
        XFree(data);
    }
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace qx
