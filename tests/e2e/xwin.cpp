// A small X11 client for the end-to-end tests: lists the titles of the viewable top-level
// windows, waits for windows to appear, and asks a window to close the way a window manager's
// close box does (WM_DELETE_WINDOW), which also works on a bare X server without a window manager.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TopLevel {
    Window id;
    std::string title;
};

// Windows come and go while we look: a program rebuilding its windows destroys some between our
// listing the root's children and asking about each. Xlib's default handler would end this
// process for that, and a script would read a short or empty list; a window that is gone is
// simply not listed.
int ignoreVanishedWindow(Display*, XErrorEvent*) {
    return 0;
}

std::string titleOf(Display* dpy, Window w) {
    Atom netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

// Viewable windows that carry a title, searched below the root: without a window manager the
// clients' windows are the root's children; with one they sit inside its frames.
void collect(Display* dpy, Window w, std::vector<TopLevel>& out, int depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        return;
    }
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes attrs{};
        if (!XGetWindowAttributes(dpy, children[i], &attrs) || attrs.map_state != IsViewable) {
            continue;
        }
        std::string title = titleOf(dpy, children[i]);
        if (!title.empty()) {
            out.push_back({children[i], title});
        } else if (depth < 2) {
            collect(dpy, children[i], out, depth + 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
}

} // namespace

namespace {

bool titled(const std::vector<TopLevel>& windows, const std::string& prefix) {
    for (const auto& w : windows) {
        if (w.title.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

void list(Display* dpy, const std::vector<TopLevel>& windows) {
    for (const auto& w : windows) {
        XWindowAttributes a{};
        int x = 0, y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(dpy, w.id, &a) ||
            !XTranslateCoordinates(dpy, w.id, DefaultRootWindow(dpy), 0, 0, &x, &y, &child)) {
            continue; // gone since it was collected
        }
        std::printf("0x%lx %d %d %d %d %s\n", w.id, x, y, a.width, a.height, w.title.c_str());
    }
}

// Waits up to 20 s for the display to take a client and for a window whose title begins with
// each prefix; then lists the windows. Without prefixes it only waits for the display.
int waitFor(const std::vector<std::string>& prefixes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (Display* dpy = XOpenDisplay(nullptr)) {
            std::vector<TopLevel> windows;
            collect(dpy, DefaultRootWindow(dpy), windows, 0);
            bool all = true;
            for (const auto& prefix : prefixes) {
                all = all && titled(windows, prefix);
            }
            if (all || late) {
                list(dpy, windows);
                for (const auto& prefix : prefixes) {
                    if (!titled(windows, prefix)) {
                        std::fprintf(stderr, "xwin: no window titled '%s...'\n", prefix.c_str());
                    }
                }
                XCloseDisplay(dpy);
                return all ? 0 : 1;
            }
            XCloseDisplay(dpy);
        } else if (late) {
            std::fprintf(stderr, "xwin: cannot open the display\n");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

} // namespace

int main(int argc, char** argv) {
    XSetErrorHandler(ignoreVanishedWindow);
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "wait") {
        return waitFor(std::vector<std::string>(argv + 2, argv + argc));
    }
    if (!(mode == "list" && argc == 2) && !(mode == "close" && argc == 3)) {
        std::fprintf(stderr,
                     "usage: xwin list | xwin wait [TITLE-PREFIX...] | xwin close TITLE-PREFIX\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "xwin: cannot open the display\n");
        return 2;
    }
    std::vector<TopLevel> windows;
    collect(dpy, DefaultRootWindow(dpy), windows, 0);

    int status = 0;
    if (mode == "list") {
        list(dpy, windows);
    } else {
        const std::string prefix = argv[2];
        status = 1;
        Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
        for (const auto& w : windows) {
            if (w.title.compare(0, prefix.size(), prefix) != 0) {
                continue;
            }
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = w.id;
            ev.xclient.message_type = protocols;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = static_cast<long>(deleteWindow);
            ev.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy, w.id, False, NoEventMask, &ev);
            status = 0;
        }
        XFlush(dpy);
    }
    XCloseDisplay(dpy);
    return status;
}
