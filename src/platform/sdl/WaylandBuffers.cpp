// Shared-memory buffers for the SDL window's Wayland surface (see WaylandBuffers.h).
// The compositor's events for them (the buffers it lets go of) come on a queue of
// their own, so SDL's event pump reads them and only this code handles them. A
// buffer that was not drawn on for a few presents is brought up to date from the
// one shown last, rectangle by rectangle, before it is drawn on again.
#include "platform/sdl/WaylandBuffers.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace pxterm {

namespace {

constexpr int kMaxBuffers = 4;

struct Buffer {
  wl_buffer* buffer = nullptr;
  void* pixels = nullptr;
  std::size_t bytes = 0;
  SDL_Surface* surface = nullptr;
  bool busy = false;      // the compositor still reads it
  bool behindAll = false; // made since the last picture: it holds nothing of it
  Damage behind;          // what changed in the pictures shown since it was drawn
};

}  // namespace

struct WaylandBuffers::Impl {
  SDL_Window* window = nullptr;
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  int width = 0, height = 0;
  Buffer buffers[kMaxBuffers];
  int count = 0;
  int drawing = -1;  // the buffer Begin gave out
  int shown = -1;    // the buffer shown last

  ~Impl();
  void DropBuffers();
  bool Make(Buffer& b);
  int FreeBuffer();
  void CatchUp(Buffer& b);
};

namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* impl = static_cast<WaylandBuffers::Impl*>(data);
  if (impl->shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
    impl->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {OnRelease};

// Copies a rectangle between two surfaces of the same size and format.
void CopyPixels(const SDL_Surface* from, SDL_Surface* to, const Rect& r) {
  for (int y = r.y0; y < r.y1; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(to->pixels) + y * to->pitch + r.x0 * 4,
                static_cast<const std::uint8_t*>(from->pixels) + y * from->pitch + r.x0 * 4,
                static_cast<std::size_t>(r.x1 - r.x0) * 4);
  }
}

}  // namespace

WaylandBuffers::Impl::~Impl() {
  DropBuffers();
  if (shm != nullptr) wl_shm_destroy(shm);
  if (registry != nullptr) wl_registry_destroy(registry);
  if (queue != nullptr) wl_event_queue_destroy(queue);
}

void WaylandBuffers::Impl::DropBuffers() {
  for (int i = 0; i < count; ++i) {
    Buffer& b = buffers[i];
    if (b.surface != nullptr) SDL_FreeSurface(b.surface);
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    if (b.pixels != nullptr) ::munmap(b.pixels, b.bytes);
    b = Buffer{};
  }
  count = 0;
  drawing = shown = -1;
}

// A buffer of the current size in a memory file of its own, black (all zero).
bool WaylandBuffers::Impl::Make(Buffer& b) {
  const int stride = width * 4;
  b.bytes = static_cast<std::size_t>(stride) * height;
  const int fd = ::memfd_create("pxterm-window", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (::ftruncate(fd, static_cast<off_t>(b.bytes)) != 0) {
    ::close(fd);
    return false;
  }
  void* pixels = ::mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(b.bytes));
  ::close(fd);
  b.pixels = pixels;
  b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  b.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride, SDL_PIXELFORMAT_RGB888);
  if (b.buffer == nullptr || b.surface == nullptr) return false;
  wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
  b.behindAll = true;
  return true;
}

// A buffer the compositor does not read; made when none is (up to kMaxBuffers),
// or waited for once. -1 when none can be had.
int WaylandBuffers::Impl::FreeBuffer() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    wl_display_dispatch_queue_pending(display, queue);
    for (int i = 0; i < count; ++i) {
      if (!buffers[i].busy) return i;
    }
    if (count < kMaxBuffers) {
      if (!Make(buffers[count])) return -1;
      return count++;
    }
    wl_display_roundtrip_queue(display, queue);
  }
  return -1;
}

// Brings a buffer up to the picture shown last.
void WaylandBuffers::Impl::CatchUp(Buffer& b) {
  if (shown < 0 || &b == &buffers[shown]) return;
  const SDL_Surface* last = buffers[shown].surface;
  if (b.behindAll) {
    CopyPixels(last, b.surface, Rect{0, 0, width, height});
  } else {
    for (int i = 0; i < b.behind.Count(); ++i) CopyPixels(last, b.surface, b.behind.Rects()[i]);
  }
  b.behindAll = false;
  b.behind.Clear();
}

std::unique_ptr<WaylandBuffers> WaylandBuffers::Create(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  impl->display = info.info.wl.display;
  impl->surface = info.info.wl.surface;
  impl->queue = wl_display_create_queue(impl->display);
  if (impl->queue == nullptr) return nullptr;
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(impl->display));
  if (wrapper == nullptr) return nullptr;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), impl->queue);
  impl->registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(impl->registry, &kRegistryListener, impl.get());
  wl_display_roundtrip_queue(impl->display, impl->queue);
  if (impl->shm == nullptr) return nullptr;
  return std::unique_ptr<WaylandBuffers>(new WaylandBuffers(std::move(impl)));
}

WaylandBuffers::WaylandBuffers(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WaylandBuffers::~WaylandBuffers() = default;

SDL_Surface* WaylandBuffers::Begin(bool* fresh) {
  Impl& s = *impl_;
  int width = 0, height = 0;
  SDL_GetWindowSize(s.window, &width, &height);
  if (width <= 0 || height <= 0) return nullptr;
  if (width != s.width || height != s.height) {
    s.DropBuffers();
    s.width = width;
    s.height = height;
  }
  const int index = s.FreeBuffer();
  if (index < 0) return nullptr;
  Buffer& b = s.buffers[index];
  s.CatchUp(b);
  *fresh = b.behindAll;  // nothing was shown at this size yet
  s.drawing = index;
  return b.surface;
}

void WaylandBuffers::Show(const SDL_Rect* rects, int count, bool whole) {
  Impl& s = *impl_;
  if (s.drawing < 0) return;
  Buffer& b = s.buffers[s.drawing];
  wl_surface_attach(s.surface, b.buffer, 0, 0);
  // Buffer coordinates need version 4; the window's scale is 1, so surface ones agree.
  const bool bufferDamage = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(s.surface)) >= 4;
  auto damage = [&](int x, int y, int w, int h) {
    if (bufferDamage) {
      wl_surface_damage_buffer(s.surface, x, y, w, h);
    } else {
      wl_surface_damage(s.surface, x, y, w, h);
    }
  };
  // Rectangles of a picture larger than the window reach past its edges.
  const Rect all{0, 0, s.width, s.height};
  Rect drawn[Damage::kMaxRects];
  int drawnCount = 0;
  for (int i = 0; i < count && drawnCount < Damage::kMaxRects; ++i) {
    const Rect r = IntersectionOf(
        Rect{rects[i].x, rects[i].y, rects[i].x + rects[i].w, rects[i].y + rects[i].h}, all);
    if (!r.Empty()) drawn[drawnCount++] = r;
  }
  if (whole) {
    damage(0, 0, s.width, s.height);
  } else {
    for (int i = 0; i < drawnCount; ++i) {
      damage(drawn[i].x0, drawn[i].y0, drawn[i].x1 - drawn[i].x0, drawn[i].y1 - drawn[i].y0);
    }
  }
  wl_surface_commit(s.surface);
  wl_display_flush(s.display);
  b.busy = true;
  b.behindAll = false;
  b.behind.Clear();
  for (int i = 0; i < s.count; ++i) {
    Buffer& other = s.buffers[i];
    if (&other == &b || other.behindAll) continue;
    if (whole) {
      other.behindAll = true;
    } else {
      for (int k = 0; k < drawnCount; ++k) other.behind.Add(drawn[k]);
    }
  }
  s.shown = s.drawing;
  s.drawing = -1;
}

SDL_Surface* WaylandBuffers::Shown() const {
  return impl_->shown >= 0 ? impl_->buffers[impl_->shown].surface : nullptr;
}

}  // namespace pxterm
