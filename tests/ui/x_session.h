#pragma once
// A private X server (Xvfb) for tests that watch the real windows of other
// processes, with just enough Xlib, loaded at run time, to look at them:
// top-level windows with their owner process, name and stacking order, a
// window of the test's own, and closing a window as its close button does.

#include <dlfcn.h>

#include <cstring>
#include <type_traits>

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Include Qt's headers before this one: Xlib's macros are undefined at its end.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace flarnom::test {

class XSession {
 public:
  struct TopLevel {
    Window id = 0;
    qint64 pid = 0;  // _NET_WM_PID, 0 when unset
    QString name;    // _NET_WM_NAME
    bool viewable = false;
  };

  XSession() {
    libX11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!libX11_ || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
    if (!Load()) return;
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    // Xvfb writes its display number once it accepts clients.
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    if (!server_.canReadLine()) return;
    displayName_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine().trimmed());
    display_ = x_.OpenDisplay(displayName_.toLatin1().constData());
  }

  ~XSession() {
    if (display_) x_.CloseDisplay(display_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      server_.waitForFinished(5000);
    }
    if (libX11_) dlclose(libX11_);
  }

  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Available() const { return display_ != nullptr; }
  QString DisplayName() const { return displayName_; }

  // The children of the root window, bottom of the stack first.
  QList<TopLevel> TopLevels() {
    QList<TopLevel> result;
    Window root = x_.RootOf(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    x_.Sync(display_, False);
    if (!x_.QueryTree(display_, root, &root, &parent, &children, &count)) return result;
    for (unsigned i = 0; i < count; ++i) {
      TopLevel window;
      window.id = children[i];
      XWindowAttributes attributes;
      window.viewable = x_.GetWindowAttributes(display_, children[i], &attributes) &&
                        attributes.map_state == IsViewable;
      QByteArray pid = Property(children[i], "_NET_WM_PID", XA_CARDINAL);
      // A CARDINAL property comes as a C long in bytes that need not be aligned for one.
      if (long value = 0; pid.size() >= qsizetype(sizeof value)) {
        std::memcpy(&value, pid.constData(), sizeof value);
        window.pid = value;
      }
      window.name = QString::fromUtf8(Property(children[i], "_NET_WM_NAME", Intern("UTF8_STRING")));
      result.append(window);
    }
    if (children) x_.Free(children);
    return result;
  }

  // A plain mapped window on top of the stack.
  Window CreateWindowOnTop() {
    Window root = x_.RootOf(display_);
    Window window = x_.CreateSimpleWindow(display_, root, 0, 0, 800, 600, 0, 0, 0);
    x_.MapRaised(display_, window);
    x_.Sync(display_, False);
    return window;
  }

  // What a window manager sends when the user clicks a window's close button.
  void Close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(Intern("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    x_.SendEvent(display_, window, False, NoEventMask, &event);
    x_.Sync(display_, False);
  }

 private:
  struct Xlib {
    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XCloseDisplay) CloseDisplay;
    decltype(&::XDefaultRootWindow) RootOf;
    decltype(&::XQueryTree) QueryTree;
    decltype(&::XGetWindowAttributes) GetWindowAttributes;
    decltype(&::XGetWindowProperty) GetWindowProperty;
    decltype(&::XInternAtom) InternAtom;
    decltype(&::XSendEvent) SendEvent;
    decltype(&::XCreateSimpleWindow) CreateSimpleWindow;
    decltype(&::XMapRaised) MapRaised;
    decltype(&::XSync) Sync;
    decltype(&::XFree) Free;
  };

  bool Load() {
    auto load = [this](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(libX11_, name));
      return function != nullptr;
    };
    return load(x_.OpenDisplay, "XOpenDisplay") && load(x_.CloseDisplay, "XCloseDisplay") &&
           load(x_.RootOf, "XDefaultRootWindow") && load(x_.QueryTree, "XQueryTree") &&
           load(x_.GetWindowAttributes, "XGetWindowAttributes") &&
           load(x_.GetWindowProperty, "XGetWindowProperty") && load(x_.InternAtom, "XInternAtom") &&
           load(x_.SendEvent, "XSendEvent") && load(x_.CreateSimpleWindow, "XCreateSimpleWindow") &&
           load(x_.MapRaised, "XMapRaised") && load(x_.Sync, "XSync") && load(x_.Free, "XFree");
  }

  ::Atom Intern(const char* name) { return x_.InternAtom(display_, name, False); }

  QByteArray Property(Window window, const char* name, ::Atom type) {
    ::Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    QByteArray value;
    if (x_.GetWindowProperty(display_, window, Intern(name), 0, 1024, False, type, &actualType,
                             &format, &items, &remaining, &data) == Success &&
        data) {
      // 32-bit items come back as longs.
      qsizetype itemSize = format == 32 ? qsizetype(sizeof(long)) : format / 8;
      value = QByteArray(reinterpret_cast<const char*>(data), qsizetype(items) * itemSize);
      x_.Free(data);
    }
    return value;
  }

  void* libX11_ = nullptr;
  Xlib x_{};
  QProcess server_;
  QString displayName_;
  Display* display_ = nullptr;
};

}  // namespace flarnom::test

// Xlib's short macro names clash with Qt's enumerators in code that follows.
#undef Bool
#undef Status
#undef None
#undef True
#undef False
#undef Success
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef Always
#undef CursorShape
#undef Unsorted
#undef FontChange
#undef GrayScale
