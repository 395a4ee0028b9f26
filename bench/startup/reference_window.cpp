// The reference for the start-up benchmark: a bare gtkmm window of the same
// size that reports its first drawn frame the way the engine does.
#include <glib.h>
#include <gtkmm.h>

#include <cstdio>

namespace {

// Runs an application whose activation builds one window around a drawing area. That area's first
// draw appends a monotonic timestamp and the process's resident memory to the file named by
// ENGINE_PROBE_FILE; later draws only paint black.
long residentKilobytes() {
    // Stays -1 when the status file cannot be opened or has no VmRSS line.
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

class Window : public Gtk::Window {
public:
    Window() {
        set_title("Reference");
        set_default_size(1280, 720);
        area_.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
            cr->set_source_rgb(0, 0, 0);
            cr->paint();
            if (!reported_) {
                reported_ = true;
                if (const char* path = g_getenv("ENGINE_PROBE_FILE"))
                    if (FILE* f = std::fopen(path, "a")) {
                        // Microseconds on the system-wide monotonic clock, so another process can
                        // compare them with its own readings.
                        std::fprintf(f, "shown %lld %ld\n", static_cast<long long>(g_get_monotonic_time()),
                                     residentKilobytes());
                        std::fclose(f);
                    }
            }
            return true;
        });
        add(area_);
        show_all();
    }

private:
    Gtk::DrawingArea area_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    auto app = Gtk::Application::create(argc, argv, "pt.carrimo.bench.reference", Gio::APPLICATION_NON_UNIQUE);
    Window* window = nullptr;
    app->signal_activate().connect([&] {
        window = new Window;
        app->add_window(*window);
    });
    int status = app->run();
    // Still null if activation never ran; deleting null does nothing.
    delete window;
    return status;
}
