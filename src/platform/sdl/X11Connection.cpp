// The X server's connection behind an SDL window, for a loop that polls it itself.
// Apart from the SDL window because Xlib's headers define names (None, Status …)
// that clash with the terminal's own.
#include <SDL.h>
#include <SDL_syswm.h>

namespace pxterm {

int X11ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

}  // namespace pxterm
