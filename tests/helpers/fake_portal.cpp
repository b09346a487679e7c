// A desktop portal of the tests' own: on the session bus of $DBUS_SESSION_BUS_ADDRESS it owns
// org.freedesktop.portal.Desktop and answers FileChooser.OpenFile as a player who picks the files
// given as arguments (file:// addresses), or cancels when there are none. It writes the title and
// the options it was given to the file named by $FAKE_PORTAL_LOG and "ready" to standard output
// once it owns the name.
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gUris;
std::string gLogPath;

// Answers in two steps: the method reply carries the path of a request object, and the player's
// choice follows as a Response signal sent from that same path. A negative return makes sd-bus
// answer the call with an error.
int OpenFile(sd_bus_message* m, void*, sd_bus_error*) {
    const char* parent = nullptr;
    const char* title = nullptr;
    if (sd_bus_message_read(m, "ss", &parent, &title) < 0) return -EINVAL;
    std::string token = "t";
    bool multiple = false;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        sd_bus_message_read(m, "s", &key);
        if (key && std::strcmp(key, "handle_token") == 0) {
            const char* value = nullptr;
            sd_bus_message_read(m, "v", "s", &value);
            if (value) token = value;
        } else if (key && std::strcmp(key, "multiple") == 0) {
            int value = 0;
            sd_bus_message_read(m, "v", "b", &value);
            multiple = value != 0;
        } else {
            // The value of any other option still has to be consumed, since sd-bus refuses to
            // leave a container with unread content.
            sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    if (!gLogPath.empty()) std::ofstream(gLogPath) << "title " << title << "\nmultiple " << multiple << "\n";

    // A unique bus name such as :1.42 loses its colon here and its dots below, giving 1_42; with
    // the token abc the path ends in request/1_42/abc.
    std::string sender = sd_bus_message_get_sender(m) ? sd_bus_message_get_sender(m) + 1 : "";
    for (char& c : sender)
        if (c == '.') c = '_';
    const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    sd_bus* bus = sd_bus_message_get_bus(m);
    int r = sd_bus_reply_method_return(m, "o", path.c_str());
    if (r < 0) return r;
    sd_bus_message* signal = nullptr;
    r = sd_bus_message_new_signal(bus, &signal, path.c_str(), "org.freedesktop.portal.Request", "Response");
    if (r < 0) return r;
    // Code 0 reports chosen files and 1 a cancel. The dictionary after it is sent either way,
    // empty on a cancel, because the signal carries both parts.
    sd_bus_message_append(signal, "u", gUris.empty() ? 1u : 0u);
    sd_bus_message_open_container(signal, 'a', "{sv}");
    if (!gUris.empty()) {
        sd_bus_message_open_container(signal, 'e', "sv");
        sd_bus_message_append(signal, "s", "uris");
        sd_bus_message_open_container(signal, 'v', "as");
        sd_bus_message_open_container(signal, 'a', "s");
        for (const std::string& uri : gUris) sd_bus_message_append(signal, "s", uri.c_str());
        sd_bus_message_close_container(signal);
        sd_bus_message_close_container(signal);
        sd_bus_message_close_container(signal);
    }
    sd_bus_message_close_container(signal);
    r = sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
    // A positive value tells sd-bus the call is dealt with, the reply having gone out above.
    return r < 0 ? r : 1;
}

const sd_bus_vtable ChooserVtable[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", OpenFile, 0), SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) gUris.emplace_back(argv[i]);
    if (const char* log = std::getenv("FAKE_PORTAL_LOG")) gLogPath = log;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 2;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.portal.FileChooser", ChooserVtable, nullptr) < 0)
        return 3;
    // The object is registered before the name is taken, so a client that sees the name can call
    // it at once.
    if (sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0) return 4;
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks, so without the flush a waiting parent would not see
    // the word while the loop runs.
    std::fflush(stdout);
    for (;;) {
        int r = sd_bus_process(bus, nullptr);
        if (r < 0) return 5;
        // A positive result means something was processed and more may be queued, so the wait
        // comes once nothing is left.
        if (r > 0) continue;
        if (sd_bus_wait(bus, UINT64_MAX) < 0) return 6;
    }
}
