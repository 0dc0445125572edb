/*
 * Turns the start of a process into one run of a program on the terminal machine, and the way that
 * run ends into the exit status or signal the parent process sees. Requests for help or the
 * version are answered before a machine is built, so they work without one. Otherwise the first
 * argument is decoded to a chain code and passed with the machine to the program's function, which
 * may return a status or leave by exception: ChainExit carries a code, HungUp a signal. The
 * settings table supplies the environment part of the help text.
 */
#include "platform/program_main.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <exception>
#include <memory>

#include "vocabulary/chain_exit.h"
#include "platform/terminal_machine.h"
#include "quillset_version.h"

namespace qs {

// The whole argument must be decimal digits with a value up to 255: "7" gives 7, while "12x" stops
// short of the end and "256" is too large, so both give 0. A caller cannot tell a rejected
// argument from a real 0.
std::uint8_t parse_chain_code(const char* arg) {
  if (!arg) return 0;
  unsigned v = 0;
  const char* end = arg + std::strlen(arg);
  auto r = std::from_chars(arg, end, v);
  if (r.ec != std::errc() || r.ptr != end || v > 255 || end == arg) return 0;
  return static_cast<std::uint8_t>(v);
}

// The /proc link is asked first because it names the running binary even when the shell found it
// through PATH. argv0 serves as fallback when it holds a slash, since a bare name does not tell
// its directory.
std::string executable_directory(const char* argv0) {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path;
  if (n > 0) {
    // readlink adds no terminating null, so the returned length has to bound the text.
    path.assign(buf, static_cast<std::size_t>(n));
  } else if (argv0 && std::strchr(argv0, '/')) {
    // With a null buffer realpath allocates the result, which is ours to free; on failure path
    // stays empty and "." is returned below.
    char* real = ::realpath(argv0, nullptr);
    if (real) {
      path = real;
      std::free(real);
    }
  }
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/opt/q/led" gives "/opt/q"; for "/led" the slash is at 0 and cutting there would leave an
  // empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A line break inside a help text starts a new line in the explanation column;
// machine_settings_help adds the indent, so the texts carry none.
const std::vector<MachineSetting>& machine_settings() {
  static const std::vector<MachineSetting> kSettings = {
      {"QUILLSET_PRINTER", "the printer: a file path (bytes appended) or |command\n"
                           "(bytes piped, e.g. \"|lp -o raw\"); default PRINTER.PRN\n"
                           "in the data directory. pdf:FILE.pdf or pdf:|command\n"
                           "(e.g. \"pdf:|lp\") renders PDF pages. A failed command's\n"
                           "last line of standard error shows below PRINTER ERROR"},
      {"QUILLSET_PRINTER_CHARSET=utf-8", "the printer gets the PC's letters in UTF-8"},
      {"QUILLSET_PAPER", "letter or a4: the paper of the pdf: printer\n"
                         "(default: the system's, else Letter)"},
      {"QUILLSET_LABELS", "the label sheet the pdf: printer puts labels on: a\n"
                          "LABELSHT.TXT name or a product as its maker writes it\n"
                          "(\"Avery 5160\", avery-5160, 5160); unset: continuous labels"},
      {"QUILLSET_LABELS_START", "the cell (1 = top left, row by row) a label run on a\n"
                                "partly used sheet begins at; default 1"},
      {"QUILLSET_LABEL_TEMPLATES", "the glabels label template database's directory\n"
                                   "(default /usr/share/libglabels-3.0/templates)"},
      {"QUILLSET_PRINT_OFFSET", "X,Y in mm or in (1.5mm,-0.5mm): the pdf: printer\n"
                                "moves its pages right and down by it"},
      {"QUILLSET_SYSDIR", "the system directory (drive A:) with the shipped files"},
      {"QUILLSET_DISPLAY=mono", "monochrome display"},
      {"NO_COLOR", "any value: monochrome display"},
      {"QUILLSET_SOUND=off", "no terminal bell"},
      {"QUILLSET_TODAY", "today's date as YYYY-MM-DD (tests and demos)"},
      {"QUILLSET_CLOCK", "the time of day at each program's start as HH:MM:SS"},
      {"QUILLSET_RETURN", "the menu command the small programs hand over to"},
      {"QUILLSET_MEMORY_LIMIT", "bytes of memory a program may claim (tests)"},
      {"QUILLSET_SORT_MEMORY", "bytes a sort may hold in memory before it sorts\n"
                               "through scratch files (default a quarter of the RAM)"},
  };
  return kSettings;
}

const char* machine_settings_help() {
  // Static, so the pointer returned below stays valid after the call.
  static const std::string kHelp = [] {
    constexpr std::size_t kColumn = 25;  // where the explanations begin
    std::string out = "Environment:\n";
    for (const MachineSetting& s : machine_settings()) {
      std::string name = "  " + std::string(s.name);
      // "  QUILLSET_PRINTER" is 18 characters and gets 7 blanks; a name of 25 or more goes on a
      // line of its own, which also keeps the unsigned subtraction from wrapping.
      out += name.size() + 1 > kColumn ? name + "\n" + std::string(kColumn, ' ') : name + std::string(kColumn - name.size(), ' ');
      for (char c : std::string_view(s.help)) {
        out += c;
        if (c == '\n') out += std::string(kColumn, ' ');
      }
      out += '\n';
    }
    out += "\n"
           "The screen needs a terminal of at least 80 x 25. CTL+Z suspends the suite (fg resumes).\n"
           "ESC arriving together with F1-F10 (a terminal sending ALT as an ESC prefix) counts as\n"
           "ALT with that key. Drive A: is the system directory (QUILLSET_SYSDIR), drive C: the\n"
           "data directory the program started in.\n";
    return out;
  }();
  return kHelp.c_str();
}

int program_main(int argc, char** argv, const ProgramInfo& info, const ProgramFunction& run) {
  std::uint8_t code = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("Usage: %s%s\n%s\n", info.name, info.takes_chain_code ? " [CHAIN-CODE]" : "", info.summary);
      if (info.usage_extra) std::printf("%s", info.usage_extra);
      if (info.takes_chain_code) {
        std::printf("\nCHAIN-CODE is the number (0-255) the launcher hands over; by hand it may be left out.\n");
      }
      std::printf("\n%s", machine_settings_help());
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s (QUILLSET) " QUILLSET_VERSION "\n", info.name);
      return 0;
    }
  }
  if (argc > 1) code = parse_chain_code(argv[1]);
  // Declared outside the try block so that the HungUp handler can still destroy it.
  std::unique_ptr<TerminalMachine> machine;
  try {
    machine = std::make_unique<TerminalMachine>(executable_directory(argv[0]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", info.name, e.what());
    // To the launcher this is a fault; by hand, a failure.
    return info.takes_chain_code ? 9 : 1;
  }
  try {
    return run(*machine, code);
  } catch (const ChainExit& e) {
    return e.code;
  } catch (const HungUp& h) {
    // The program has kept its work: the terminal is given back and the signal ends us as it
    // would have at once.
    machine.reset();
    ::signal(h.signal, SIG_DFL);
    ::raise(h.signal);
    // Reached if raise returns, for instance with the signal blocked; 128 plus the number is the
    // shell's convention, 129 for SIGHUP.
    return 128 + h.signal;
  }
}

}  // namespace qs
