// The X connection of the tests, through Xlib.
#include "support/x_display.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace tessalin::testing {

// Acts as a separate X client that finds windows by title, tells whether one is on view and asks
// its owner to close it. The constructor throws when no display opens, so the other methods and
// the destructor can count on a non-null Display in Impl.
struct XConnection::Impl {
  Display* display = nullptr;
};

XConnection::XConnection() : impl_(std::make_unique<Impl>()) {
  impl_->display = XOpenDisplay(nullptr);
  if (!impl_->display) throw std::runtime_error("cannot open the X display");
}

XConnection::~XConnection() { XCloseDisplay(impl_->display); }

std::vector<unsigned long> XConnection::find_windows(const std::string& title) const {
  Display* display = impl_->display;
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<unsigned long> found;
  // Only direct children of the root window are listed; a window that a window manager has put
  // inside a frame would not be found.
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
    return found;
  for (unsigned int i = 0; i < count; ++i) {
    char* name = nullptr;
    // A window without a name is passed over; a fetched name belongs to Xlib's allocator and goes
    // back through XFree.
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) found.push_back(children[i]);
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

bool XConnection::is_viewable(unsigned long window) const {
  XWindowAttributes attributes{};
  // A window that is gone makes the call fail; the default error handler would end the process.
  XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Status got = XGetWindowAttributes(impl_->display, window, &attributes);
  // Waits until the server has answered everything, so that a late error still meets the temporary
  // handler and not the restored one.
  XSync(impl_->display, False);
  XSetErrorHandler(previous);
  return got != 0 && attributes.map_state == IsViewable;
}

void XConnection::request_close(unsigned long window) const {
  Display* display = impl_->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events it selected.
  XSendEvent(display, window, False, NoEventMask, &event);
  // XSendEvent only queues the request; without the flush it could stay in the buffer while the
  // caller waits for the program to exit.
  XFlush(display);
}

}  // namespace tessalin::testing
