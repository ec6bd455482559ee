/*
 * Runs a private Xvfb server and acts on it as a second client beside the program under test.
 * Starting spawns the server, learns its display number through a pipe and opens an Xlib
 * connection, which the later calls share. A test finds the program's window by process id, then
 * passes that id back to take screenshots, resize or close it. Keys go through xdotool in a
 * process of its own, pointed at the same display. Destroying the session ends the server.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "child_process.h"

extern char** environ;

namespace zoetix::testing {

namespace {

Display* dpy(void* connection) {
    return static_cast<Display*>(connection);
}

std::optional<long> window_pid(Display* d, Window w) {
    // With True the atom is looked up but not created, so None means that no client has used the
    // name on this server yet.
    Atom pid_atom = XInternAtom(d, "_NET_WM_PID", True);
    if (pid_atom == None) return std::nullopt;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<long> pid;
    // Xlib hands back 32-bit property items as an array of long, even where long has 64 bits, so
    // the value must be read as a long.
    if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
    XFree(data);
    return pid;
}

// A window can go between finding it and asking about it; Xlib's default is to exit.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

int shift_of(unsigned long mask) {
    int s = 0;
    // For a mask of 0xFF00 this gives 8. The test for zero keeps an empty mask from looping
    // forever.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

std::unique_ptr<XSession> XSession::start(std::string& why_not, const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        why_not = "no pipe";
        return nullptr;
    }
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> argv = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> args;
    // The pointers refer into the strings of argv, which must therefore stay unchanged until the
    // spawn.
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end: otherwise a server that dies at once would
    // cause no end of file, and the loop below would wait out its 15 seconds.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        why_not = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    // From here the session owns the process, so each failing return below also stops and reaps
    // the server through the destructor.
    std::unique_ptr<XSession> session(new XSession);
    session->server_ = pid;
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        // The short poll lets the loop look at the deadline again while nothing arrives.
        if (poll(&p, 1, 100) <= 0) continue;
        char c[16];
        ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // The newline marks a complete number; without it, the "1" of a "12" still being written could
    // pass for the display.
    if (number.find('\n') == std::string::npos) {
        why_not = "Xvfb did not start";
        return nullptr;
    }
    session->display_ = ":" + number.substr(0, number.find('\n'));
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(ignore_error);
    session->connection_ = XOpenDisplay(session->display_.c_str());
    if (session->connection_ == nullptr) {
        why_not = "cannot connect to Xvfb";
        return nullptr;
    }
    return session;
}

XSession::~XSession() {
    // The connection is closed while the server still runs, because Xlib by default ends the
    // process when it finds its connection broken. The wait afterwards leaves no zombie.
    if (connection_ != nullptr) XCloseDisplay(dpy(connection_));
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

std::optional<unsigned long> XSession::window_of(pid_t pid, std::chrono::milliseconds timeout) {
    Display* d = dpy(connection_);
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Window root_return, parent;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<unsigned long> found;
        if (XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) {
            // Only direct children of the root are examined. A window without a process id yields
            // nullopt, which equals no pid, and one not yet viewable is passed over until a later
            // round.
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attrs;
                if (window_pid(d, children[i]) == pid &&
                    XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable) {
                    found = children[i];
                }
            }
            if (children) XFree(children);
        }
        if (found || std::chrono::steady_clock::now() >= end) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<Screenshot> XSession::screenshot(unsigned long window) {
    Display* d = dpy(connection_);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, window, &attrs)) return std::nullopt;
    // XGetImage fails for a window that reaches past the screen's edge, which is why resize moves
    // it to the corner.
    XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attrs.width),
                              static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    Screenshot shot;
    shot.width = attrs.width;
    shot.height = attrs.height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    int rs = shift_of(image->red_mask), gs = shift_of(image->green_mask),
        bs = shift_of(image->blue_mask);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            std::uint32_t r = ((p & image->red_mask) >> rs) & 0xFF;
            std::uint32_t g = ((p & image->green_mask) >> gs) & 0xFF;
            std::uint32_t b = ((p & image->blue_mask) >> bs) & 0xFF;
            shot.pixels[y * shot.width + x] = (r << 16) | (g << 8) | b;
        }
    }
    XDestroyImage(image);
    return shot;
}

bool XSession::send_keys(unsigned long window, const std::vector<std::string>& keys) {
    // Focus comes first and --sync waits for it, so the keys that follow in the same command go to
    // this window.
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", std::to_string(window),
                                     "key",     "--delay",     "20"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    auto status = run_command(argv, {display_env()}, std::chrono::seconds(10));
    return status == 0;
}

bool XSession::resize(unsigned long window, int width, int height) {
    Display* d = dpy(connection_);
    // To the corner, so that the whole window stays on the screen for screenshots.
    XMoveResizeWindow(d, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Waits until the server has handled the request. The program redraws in its own time
    // afterwards, so callers still have to poll for the new size.
    XSync(d, False);
    return true;
}

bool XSession::close_window(unsigned long window) {
    Display* d = dpy(connection_);
    XEvent event{};
    // This is the message a window manager sends when the user closes a window. It asks the
    // program to finish, so its own exit path runs, unlike killing the client.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window. The status says
    // that the event could be sent, not that the program acted on it.
    Status ok = XSendEvent(d, window, False, NoEventMask, &event);
    // Xlib buffers requests, and without the flush the message could stay in this process while
    // the test waits for the program to end.
    XFlush(d);
    return ok != 0;
}

}  // namespace zoetix::testing
