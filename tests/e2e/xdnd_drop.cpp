// xdnd_drop [--action copy|move|link] WINDOW ITEM...
// xdnd_drop [--action copy|move|link] --text TEXT WINDOW
//
// Drops onto the X window WINDOW (a decimal or 0x id) as another program's drag would: the XDND
// protocol, version 5, from a source window of its own, at the window's middle. Each ITEM is a path
// (made a file:// address) or an address as it is; they travel as text/uri-list and, like file managers
// send them, as plain text too. --text drops TEXT as plain text alone.
//
// Prints what the target answered and exits 0 when it took the drop and finished it, 3 when it refused
// the drag, 4 when it finished without success, 2 on wrong use, 1 on any other failure or after 20 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Plays the source side of one XDND drag against a single window. main parses the arguments, hands
// the data to an XdndSource and turns what run returns into the exit code. run takes the
// XdndSelection and sends XdndEnter and XdndPosition; from there the target's answers drive it: an
// accepting XdndStatus brings the XdndDrop, and XdndFinished ends the loop. In between, the target
// fetches the data through selection requests, which are answered from the offers, so these must
// be complete before run starts.
constexpr int Version = 5;
constexpr auto TimeLimit = std::chrono::seconds(20);

int usage()
{
    std::fputs("usage: xdnd_drop [--action copy|move|link] WINDOW ITEM...\n"
               "       xdnd_drop [--action copy|move|link] --text TEXT WINDOW\n",
               stderr);
    return 2;
}

std::string fileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Unsigned, because isalnum is undefined for negative values and c >> 4 has to be an index
    // from 0 to 15.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// One drag from start to finish, with the X connection it runs on.
class XdndSource
{
public:
    XdndSource(Display* display, Window target) : m_display(display), m_target(target)
    {
        // Never mapped: the window is there to own the selection and to be the address the target
        // replies to.
        m_source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // serverTime waits for a PropertyNotify, which comes only when selected. Client messages
        // and selection requests arrive without any mask.
        XSelectInput(display, m_source, PropertyChangeMask);
    }
    ~XdndSource() { XDestroyWindow(m_display, m_source); }

    // Types are announced in the order of these calls.
    void offer(const std::string& type, const std::string& bytes) { m_offers.push_back({atom(type), bytes}); }
    int run(Atom action);

private:
    struct Offer
    {
        Atom type;
        std::string bytes;
    };

    // False lets the server create a name it does not know yet, so the result is usable even if no
    // other client has used it.
    Atom atom(const std::string& name) const { return XInternAtom(m_display, name.c_str(), False); }
    std::string name(Atom a) const;
    Time serverTime();
    Window messageWindow() const;
    void send(const char* type, long l1, long l2, long l3, long l4);
    bool nextEvent(XEvent& event);
    void answerSelectionRequest(const XSelectionRequestEvent& request);

    Display* m_display;
    Window m_target;
    Window m_source;
    std::vector<Offer> m_offers;
    // Set once, at construction: the wait for a timestamp and the talk with the target draw on the
    // same 20 seconds. The steady clock keeps a change of the system time out of it.
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::now() + TimeLimit;
};

std::string XdndSource::name(Atom a) const
{
    // None is no valid atom; asking the server for its name would raise an X error, which by
    // default ends the program.
    if (a == None)
        return "None";
    char* text = XGetAtomName(m_display, a);
    std::string result = text != nullptr ? text : "?";
    XFree(text);
    return result;
}

// A timestamp from the server, as the protocol wants one for the selection.
Time XdndSource::serverTime()
{
    const unsigned char nothing = 0;
    // Appending zero bytes leaves the property's content alone but still makes the server send a
    // PropertyNotify, and that carries its time.
    XChangeProperty(m_display, m_source, atom("XDND_DROP_TIME"), XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    // Other events are dropped here. Nothing of the drag is lost, since run calls this before it
    // takes the selection or sends XdndEnter.
    while (nextEvent(event))
        if (event.type == PropertyNotify && event.xproperty.window == m_source)
            return event.xproperty.time;
    return CurrentTime;
}

// The target, or the proxy it names for drops.
Window XdndSource::messageWindow() const
{
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char* data = nullptr;
    Window proxy = None;
    // Asking for XA_WINDOW gives a count of 0 when the property is missing or of another type, and
    // the target itself is used. Xlib hands out 32-bit items as longs, so the cast to Window fits.
    if (XGetWindowProperty(m_display, m_target, atom("XdndProxy"), 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &left, &data) == Success &&
        data != nullptr && count == 1)
        proxy = *reinterpret_cast<Window*>(data);
    XFree(data);
    return proxy != None ? proxy : m_target;
}

void XdndSource::send(const char* type, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.display = m_display;
    // Still names the target when the event goes to a proxy, so that the proxy can tell which
    // window is meant.
    event.xclient.window = m_target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(m_source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // that client has selected.
    XSendEvent(m_display, messageWindow(), False, NoEventMask, &event);
    XFlush(m_display);
}

bool XdndSource::nextEvent(XEvent& event)
{
    const int fd = ConnectionNumber(m_display);
    // XPending comes before select because Xlib may already hold events it has read; select sees
    // only the socket and would sleep on them. Its result is not needed, as the loop checks both
    // queue and deadline again. Events already queued are handed out even after the deadline.
    while (XPending(m_display) == 0) {
        const auto left = m_deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        // Split into seconds and microseconds: 1.5 s left gives {1, 500000}.
        timeval wait = {long(micros / 1000000), long(micros % 1000000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    XNextEvent(m_display, &event);
    return true;
}

void XdndSource::answerSelectionRequest(const XSelectionRequestEvent& request)
{
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = m_display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None in the reply means refusal; it stays so unless one of the branches below has stored
    // data.
    reply.xselection.property = None;
    // Old requestors may leave the property out; by convention the target atom then serves as its
    // name.
    const Atom property = request.property != None ? request.property : request.target;
    if (request.target == atom("TARGETS")) {
        std::vector<Atom> types;
        for (const Offer& offer : m_offers)
            types.push_back(offer.type);
        // Format 32 makes Xlib read an array of longs, which is what Atom is, also where a long
        // has 64 bits.
        XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
        reply.xselection.property = property;
    }
    for (const Offer& offer : m_offers) {
        if (offer.type != request.target)
            continue;
        XChangeProperty(m_display, request.requestor, property, offer.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offer.bytes.data()), int(offer.bytes.size()));
        reply.xselection.property = property;
    }
    std::printf("request: %s, %s\n", name(request.target).c_str(),
                reply.xselection.property != None ? "given" : "refused");
    // Goes out after the property is written, since the requestor reads the property as soon as
    // this event arrives.
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
}

int XdndSource::run(Atom action)
{
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, m_target, atom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format,
                           &count, &left, &data) != Success ||
        data == nullptr || count != 1) {
        XFree(data);
        std::fprintf(stderr, "xdnd_drop: window 0x%lx takes no drops (no XdndAware)\n", m_target);
        return 1;
    }
    // Both sides speak the lower of the two versions: a target that announces 4 is addressed with
    // 4, and its XdndFinished is then read by that version's rules.
    const long version = std::min<long>(Version, long(*reinterpret_cast<Atom*>(data)));
    XFree(data);

    const Time time = serverTime();
    XSetSelectionOwner(m_display, atom("XdndSelection"), m_source, time);
    // XSetSelectionOwner reports no failure, for instance when the timestamp is too old, so the
    // owner is asked for.
    if (XGetSelectionOwner(m_display, atom("XdndSelection")) != m_source) {
        std::fputs("xdnd_drop: could not own the XdndSelection\n", stderr);
        return 1;
    }
    std::vector<Atom> types;
    for (const Offer& offer : m_offers)
        types.push_back(offer.type);
    // The full list has to be on the source window before XdndEnter, which has room for three
    // types only.
    XChangeProperty(m_display, m_source, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
    // Pads with None or cuts to the three slots of the message.
    types.resize(3, None);
    // The version sits in the top byte and bit 0 says that there are more than three types:
    // version 5 with two types gives 0x05000000.
    send("XdndEnter", (version << 24) | (m_offers.size() > 3 ? 1 : 0), long(types[0]), long(types[1]),
         long(types[2]));

    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, m_target, &attributes);
    int x = 0, y = 0;
    Window child;
    // XdndPosition wants root coordinates: for a window of 800 by 600 at (100, 50) the middle is
    // (500, 350).
    XTranslateCoordinates(m_display, m_target, DefaultRootWindow(m_display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);
    // x goes into the upper 16 bits and y into the lower: (300, 200) gives 0x012C00C8. The mask
    // keeps the sign bits of a negative y out of x.
    send("XdndPosition", 0, (long(x) << 16) | (y & 0xFFFF), long(time), long(action));

    bool dropped = false;
    XEvent event;
    while (nextEvent(event)) {
        // Answered before the drop as well as after it, since a target may look at the data before
        // it decides.
        if (event.type == SelectionRequest) {
            answerSelectionRequest(event.xselectionrequest);
            continue;
        }
        // Also passes over the PropertyNotify events that the source window's own property changes
        // cause.
        if (event.type != ClientMessage || Window(event.xclient.data.l[0]) != m_target)
            continue;
        const Atom message = event.xclient.message_type;
        // Once the drop is sent, a further status changes nothing, and an XdndFinished before the
        // drop is ignored likewise.
        if (message == atom("XdndStatus") && !dropped) {
            const bool accepted = (event.xclient.data.l[1] & 1) != 0;
            std::printf("status: %s, %s\n", accepted ? "accepted" : "refused",
                        name(Atom(event.xclient.data.l[4])).c_str());
            if (!accepted) {
                // Ends the drag for the target, which would otherwise go on waiting for a position
                // or a drop.
                send("XdndLeave", 0, 0, 0, 0);
                return 3;
            }
            send("XdndDrop", 0, long(time), 0, 0);
            dropped = true;
        } else if (message == atom("XdndFinished") && dropped) {
            // The success flag came with version 5; for an older target the arrival of the message
            // has to count as success.
            const bool success = version < 5 || (event.xclient.data.l[1] & 1) != 0;
            std::printf("finished: %s, %s\n", success ? "success" : "failure",
                        name(Atom(event.xclient.data.l[2])).c_str());
            return success ? 0 : 4;
        }
    }
    std::fprintf(stderr, "xdnd_drop: no %s from the target within %lld s\n",
                 dropped ? "XdndFinished" : "XdndStatus", static_cast<long long>(TimeLimit.count()));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    std::string action = "copy";
    std::string text;
    bool textOnly = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string option = argv[i];
        // An option without its value falls through to the usage text.
        if (option == "--action" && i + 1 < argc)
            action = argv[++i];
        else if (option == "--text" && i + 1 < argc) {
            text = argv[++i];
            textOnly = true;
        } else
            return usage();
    }
    if (i >= argc || (action != "copy" && action != "move" && action != "link"))
        return usage();
    char* end = nullptr;
    // Base 0 accepts both decimal and 0x ids.
    const Window target = std::strtoul(argv[i++], &end, 0);
    // Trailing characters, as in 12ab, and id 0 are wrong use. i is already past WINDOW here: text
    // mode allows nothing more, the other needs at least one item.
    if (end == nullptr || *end != '\0' || target == 0 || (textOnly ? i != argc : i == argc))
        return usage();

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("xdnd_drop: cannot open the display\n", stderr);
        return 1;
    }
    int status;
    {
        // The inner block destroys the source, and with it its window, while the connection is
        // still open.
        XdndSource source(display, target);
        if (textOnly) {
            source.offer("text/plain;charset=utf-8", text);
            source.offer("UTF8_STRING", text);
        } else {
            std::string list;
            for (; i < argc; ++i)
                list += (argv[i][0] == '/' ? fileUri(argv[i]) : std::string(argv[i])) + "\r\n";
            source.offer("text/uri-list", list);
            source.offer("text/plain;charset=utf-8", list);
        }
        // Turns copy into Copy, for the atom XdndActionCopy.
        action[0] = char(std::toupper(action[0]));
        status = source.run(XInternAtom(display, ("XdndAction" + action).c_str(), False));
    }
    XCloseDisplay(display);
    return status;
}
