#pragma once
// Errors on the program's own Xlib connections. Xlib's default error handler
// ends the process; a window that vanished between two requests (a closed
// window, a window manager that restarted) must not. Errors on a trapped
// connection are logged once per kind and the program goes on; errors on any
// other connection go to the handler installed before.

namespace qvx11 {

// sOwner names the connection in the log ("TX11FloatingWindow").
void TrapErrors(void *display, const char *sOwner);
void ReleaseErrors(void *display);

// Collects the errors of the requests made on a trapped display while it
// lives, instead of logging them (for requests whose failure is an answer,
// such as a key grab that another program holds). Call XSync before Failed().
class TErrorScope {
public:
  explicit TErrorScope(void *display);
  ~TErrorScope();
  TErrorScope(const TErrorScope &) = delete;
  TErrorScope &operator=(const TErrorScope &) = delete;
  bool Failed() const;

private:
  void *display;
};

} // namespace qvx11
