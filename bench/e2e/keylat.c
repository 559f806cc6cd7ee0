/* keylat [--host FIFO] WINDOW_ID TRIALS [WIDTH HEIGHT]: key-to-pixels latency of an X window.
   For each trial it waits 300..500 ms (random), grabs the top-left WIDTH x HEIGHT pixels of the
   window (default 480 x 160, where an echoing host puts the typed keys) as a baseline, sends
   the key x through XTEST to the focused window, then grabs the same rectangle in a tight loop
   until any pixel differs, and prints the milliseconds from the key to the first changed grab.
   Every 8 keys it sends Return so the line stays short. Grabbing the same small rectangle of
   every terminal makes the grab cost the same small figure for all, whatever their window
   sizes. With --host, the x (and the line end) is written to FIFO instead, which the
   terminal's host program copies to it (`cat FIFO`): a host byte at rest to pixels.
   Build: cc -O2 keylat.c -o keylat -lX11 -lXtst */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int host = -1; /* the FIFO of --host */

static void key(Display *d, KeySym s) {
  if (host >= 0) {
    const char *text = s == XK_Return ? "\n" : "x";
    if (write(host, text, 1) != 1) perror("keylat: host");
    return;
  }
  KeyCode c = XKeysymToKeycode(d, s);
  XTestFakeKeyEvent(d, c, True, 0);
  XTestFakeKeyEvent(d, c, False, 0);
  XFlush(d);
}

int main(int argc, char **argv) {
  if (argc > 2 && strcmp(argv[1], "--host") == 0) {
    host = open(argv[2], O_WRONLY);
    if (host < 0) {
      perror("keylat: --host");
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: keylat [--host FIFO] WINDOW_ID TRIALS [WIDTH HEIGHT]\n");
    return 2;
  }
  Display *d = XOpenDisplay(NULL);
  if (!d) return 2;
  Window w = strtoul(argv[1], NULL, 0);
  int trials = atoi(argv[2]);
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  int wd = argc > 4 ? atoi(argv[3]) : 480, ht = argc > 4 ? atoi(argv[4]) : 160;
  if (wd > a.width) wd = a.width;
  if (ht > a.height) ht = a.height;
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  srand(5);
  double sumg = 0;
  int ng = 0;
  for (int i = 0; i < trials; ++i) {
    if (i % 8 == 0) {
      key(d, XK_Return);
      usleep(400000);
    }
    usleep(300000 + rand() % 200000);
    XImage *b = XGetImage(d, w, 0, 0, wd, ht, AllPlanes, ZPixmap);
    size_t n = (size_t)b->bytes_per_line * b->height;
    double t0 = now(), t = t0;
    int changed = 0;
    key(d, XK_x);
    while (t - t0 < 300) {
      double g0 = now();
      XImage *c = XGetImage(d, w, 0, 0, wd, ht, AllPlanes, ZPixmap);
      t = now();
      sumg += t - g0;
      ++ng;
      changed = memcmp(b->data, c->data, n) != 0;
      XDestroyImage(c);
      if (changed) break;
    }
    printf("%.2f%s\n", t - t0, changed ? "" : " (no change)");
    fflush(stdout);
    XDestroyImage(b);
  }
  fprintf(stderr, "mean grab %.3f ms over %d grabs of %d x %d\n", sumg / ng, ng, wd, ht);
  return 0;
}
