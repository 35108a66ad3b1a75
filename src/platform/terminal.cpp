#include "platform/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dkv {

TerminalState terminal;

namespace {

// Leaves the alternate screen with colours reset, the cursor visible and mouse reports off.
constexpr char leave_sequence[] =
    "\033[?1006l\033[?1003l\033[?1002l\033[?1000l\033[0m\033[?25h\033[?1049l";
// Presses, releases and every motion (there is no pointer: moving is what makes cursor keys), in
// the SGR form where the terminal has it, else the X10 form.
constexpr char mouse_on_sequence[] = "\033[?1000h\033[?1003h\033[?1006h";
constexpr char mouse_off_sequence[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
constexpr char enter_sequence[] = "\033[?1049h\033[H\033[2J";

void write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

}  // namespace

bool terminal_shows_colours(const char* term, const char* no_color) {
    if (no_color && *no_color) return false;
    if (!term || !*term || std::strcmp(term, "dumb") == 0) return false;
    // The DEC terminals (vt100, vt220 ...) ignore colour renditions: shown in colours, a status
    // line or selector bar would vanish; as a monochrome screen they are reverse video.
    return std::strncmp(term, "vt", 2) != 0;
}

bool terminal_addresses_cursor(const char* term) { return !term || std::strcmp(term, "dumb") != 0; }

namespace {

bool colours_wanted() {
    return terminal_shows_colours(std::getenv("TERM"), std::getenv("NO_COLOR"));
}

bool utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    bool utf8 =
        codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    std::setlocale(LC_CTYPE, "C");  // everything else keeps working on CP437 bytes
    return utf8;
}

void make_raw() {
    termios raw = terminal.saved;
    // Every key reaches the program: Ctrl-C as 3, Ctrl-S as 19, no echo, no line buffering.
    raw.c_iflag &=
        ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(terminal.in_fd, TCSAFLUSH, &raw);
}

}  // namespace

bool terminal_open() {
    if (terminal.active) return true;
    if (!isatty(terminal.in_fd) || !isatty(terminal.out_fd)) return false;
    if (tcgetattr(terminal.in_fd, &terminal.saved) != 0) return false;
    terminal.colours = colours_wanted();
    terminal.utf8 = utf8_locale();
    terminal_query_size();
    make_raw();
    terminal.active = true;
    std::atexit(terminal_restore);
    write_all(terminal.out_fd, enter_sequence, sizeof enter_sequence - 1);
    return true;
}

void terminal_restore() {
    // Only write() and tcsetattr() here: this also runs inside signal handlers.
    if (!terminal.active) return;
    terminal.active = false;
    if (!terminal.suspended) write_all(terminal.out_fd, leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(terminal.in_fd, TCSAFLUSH, &terminal.saved);
}

void terminal_suspend() {
    if (!terminal.active || terminal.suspended) return;
    write_all(terminal.out_fd, leave_sequence, sizeof leave_sequence - 1);
    tcsetattr(terminal.in_fd, TCSAFLUSH, &terminal.saved);
    terminal.suspended = true;
}

void terminal_resume() {
    if (!terminal.active || !terminal.suspended) return;
    terminal.suspended = false;
    make_raw();
    write_all(terminal.out_fd, enter_sequence, sizeof enter_sequence - 1);
    if (terminal.mouse_on)
        write_all(terminal.out_fd, mouse_on_sequence, sizeof mouse_on_sequence - 1);
    terminal.resized = 1;  // everything must be drawn again
}

int terminal_read(std::string& bytes, int timeout_ms) {
    pollfd p{terminal.in_fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    char buffer[256];
    ssize_t n = ::read(terminal.in_fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? 0 : -1;
    if (n == 0) return -1;
    bytes.append(buffer, size_t(n));
    return int(n);
}

void terminal_write(const std::string& bytes) {
    write_all(terminal.out_fd, bytes.data(), bytes.size());
}

void terminal_mouse(bool on) {
    terminal.mouse_on = on;
    if (!terminal.active || terminal.suspended) return;
    if (on)
        write_all(terminal.out_fd, mouse_on_sequence, sizeof mouse_on_sequence - 1);
    else
        write_all(terminal.out_fd, mouse_off_sequence, sizeof mouse_off_sequence - 1);
}

void terminal_query_size() {
    winsize size{};
    if (ioctl(terminal.out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        terminal.rows = size.ws_row;
        terminal.columns = size.ws_col;
    }
}

void terminal_fatal(const char* message) {
    if (auto hook = terminal.fatal_hook) {
        terminal.fatal_hook = nullptr;
        hook();
    }
    terminal_restore();
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
    std::fflush(stderr);
    std::_Exit(3);
}

}  // namespace dkv
