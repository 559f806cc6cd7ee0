// The window's pictures on Wayland as the compositor's shared-memory buffers,
// attached to SDL's own surface with only the changed rectangles damaged. SDL has
// no such path on Wayland: its window surface is shown through OpenGL, which
// without a graphics card costs a software renderer's full frame on every present
// (a cursor's blink at rest included) and a hundred megabytes.
#pragma once

#include <memory>

#include "platform/drawing/Damage.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace pxterm {

class WaylandBuffers {
 public:
  // Null when the window is not shown through Wayland or its shared memory
  // cannot be had.
  static std::unique_ptr<WaylandBuffers> Create(SDL_Window* window);
  ~WaylandBuffers();
  WaylandBuffers(const WaylandBuffers&) = delete;
  WaylandBuffers& operator=(const WaylandBuffers&) = delete;

  // A buffer of the window's size to draw the next picture on, holding the
  // picture last shown (all black after the window changed size); *fresh says
  // that it is new, so that all of it is to be drawn. Null when no buffer can be
  // had. The SDL surface stays valid until Show.
  SDL_Surface* Begin(bool* fresh);
  // Hands the buffer of Begin to the compositor with the rectangles drawn on it
  // damaged (all of it when fresh).
  void Show(const SDL_Rect* rects, int count, bool whole);
  // The buffer shown last; null before the first.
  SDL_Surface* Shown() const;

  struct Impl;

 private:
  explicit WaylandBuffers(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace pxterm
