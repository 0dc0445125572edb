// One contract for the machine, run on its backends: the headless machine, the terminal machine
// on a real pseudo-terminal (a child process whose terminal is a fresh pty, typed into and read
// from its other end), and cfdtool's batch machine where it applies (it has no keyboard, no
// terminal and runs no programs). Each case writes down what the machine did as lines of
// answers, and the answers must be the same on all. Where they cannot agree, the case says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/batch_machine.h"
#include "platform/headless_machine.h"
#include "platform/posix_system.h"
#include "platform/terminal_machine.h"
#include "support/temp_dir.h"
#include "ui/screen_unit.h"

namespace qs {
namespace {

using Answers = std::vector<std::string>;
using namespace std::chrono_literals;

const std::string kChild = std::string(QUILLSET_TEST_BIN_DIR) + "/qs_test_chain_child";

// A backend under the contract, with what a user does to it and what reached the user.
class Rig {
 public:
  virtual ~Rig() = default;
  virtual Machine& machine() = 0;
  // Keys as a user types them: `script` in the headless key notation, `bytes` as a terminal
  // sends them.
  virtual void type(const std::string& script, const std::string& bytes) = 0;
  // The bells that reached the user so far, and whether they all came before `text` was drawn.
  virtual std::size_t bells() = 0;
  virtual bool bells_before(const std::string& text) = 0;
  // Resizes the window and returns once the machine has seen it (present() has run since).
  virtual void resize(int cols, int rows) = 0;
  virtual bool notice_shown() = 0;
  virtual bool terminal() const = 0;
  // What reached the printer's far end so far: the headless and batch machines' byte buffer, the
  // file QUILLSET_PRINTER names on the terminal.
  virtual std::string printed() = 0;
};

// The case's start: settings and the time of day.
struct CaseStart {
  std::map<std::string, std::string> settings;
  std::optional<std::string> clock;  // HH:MM:SS
};

std::string key_name(Key k) {
  if (k.type == KeyType::None) return "none";
  return (k.type == KeyType::Extended ? "x" : "o") + std::to_string(k.code);
}

// Waits (on the machine) for the next key and reads it; "none" when none comes.
std::string next_key(Machine& m) {
  if (!m.wait_key(m.now() + 2s)) return "none";
  auto k = m.poll_key();
  return k ? key_name(*k) : "none";
}

std::string yes(bool b) { return b ? "yes" : "no"; }

// --- the headless backend ---------------------------------------------------------------------

class HeadlessRig : public Rig {
 public:
  HeadlessRig(const std::string& dir, const CaseStart& setup) : m_(dir) {
    for (const auto& [k, v] : setup.settings) m_.set_setting(k, v);
    if (setup.clock) m_.set_ticks(*parse_clock_time(*setup.clock));
  }
  Machine& machine() override { return m_; }
  void type(const std::string& script, const std::string&) override { m_.type(script); }
  std::size_t bells() override { return m_.count_tones(ToneUse::Alert) + m_.count_tones(ToneUse::Buzz); }
  // The tone log is written when the tone sounds, before anything after it is drawn.
  bool bells_before(const std::string&) override { return true; }
  void resize(int cols, int rows) override {
    m_.set_window_size(cols, rows);
    m_.present();
  }
  bool notice_shown() override { return m_.enlarge_notice_shown(); }
  bool terminal() const override { return false; }
  std::string printed() override { return m_.buffer_printer().text(); }

 private:
  HeadlessMachine m_;
};

// --- cfdtool's batch machine ------------------------------------------------------------------

class BatchRig : public Rig {
 public:
  BatchRig(const std::string& dir, const CaseStart& start) : set_(start) {
    // Its settings are the environment: set for its life only.
    for (const auto& [k, v] : start.settings) ::setenv(k.c_str(), v.c_str(), 1);
    if (start.clock) ::setenv("QUILLSET_CLOCK", start.clock->c_str(), 1);
    m_ = std::make_unique<BatchMachine>(dir);
  }
  ~BatchRig() override {
    for (const auto& [k, v] : set_.settings) ::unsetenv(k.c_str());
    ::unsetenv("QUILLSET_CLOCK");
  }
  Machine& machine() override { return *m_; }
  void type(const std::string&, const std::string&) override {}
  std::size_t bells() override { return 0; }
  bool bells_before(const std::string&) override { return true; }
  void resize(int, int) override {}
  bool notice_shown() override { return false; }
  bool terminal() const override { return false; }
  std::string printed() override {
    auto* buffer = dynamic_cast<BufferPrinter*>(&m_->printer());
    return buffer ? buffer->text() : "not a byte buffer";
  }

 private:
  CaseStart set_;
  std::unique_ptr<BatchMachine> m_;
};

// --- the terminal backend on a pseudo-terminal -------------------------------------------------

class TerminalRig : public Rig {
 public:
  TerminalRig(int master, const std::string& program_dir) : master_(master) {
    drain_ = std::thread([this] { drain(); });
    m_ = std::make_unique<TerminalMachine>(program_dir);
    m_->present();
  }
  ~TerminalRig() override {
    m_.reset();  // gives the terminal back while its output is still read
    stop_ = true;
    drain_.join();
  }
  Machine& machine() override { return *m_; }
  void type(const std::string&, const std::string& bytes) override {
    (void)!::write(master_, bytes.data(), bytes.size());
  }
  std::size_t bells() override {
    settle_output();
    std::lock_guard<std::mutex> l(mu_);
    return static_cast<std::size_t>(std::count(out_.begin(), out_.end(), '\a'));
  }
  bool bells_before(const std::string& text) override {
    settle_output();
    std::lock_guard<std::mutex> l(mu_);
    std::size_t at = out_.find(text);
    std::size_t last_bell = out_.rfind('\a');
    return at != std::string::npos && (last_bell == std::string::npos || last_bell < at);
  }
  void resize(int cols, int rows) override {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    std::size_t mark = output().size();
    ::ioctl(master_, TIOCSWINSZ, &ws);
    // The kernel tells the program with SIGWINCH; once it has drawn for the new size, it saw it.
    bool small = cols < 80 || rows < 25;
    for (int i = 0; i < 200; ++i) {
      m_->present();
      settle_output();
      std::string o = output().substr(mark);
      if (small ? o.find(kNotice) != std::string::npos : o.find("\x1b[") != std::string::npos) break;
      std::this_thread::sleep_for(10ms);
    }
    notice_ = small;
  }
  bool notice_shown() override {
    settle_output();
    return notice_ && output().find(kNotice) != std::string::npos;
  }
  bool terminal() const override { return true; }
  std::string printed() override {
    auto device = posix::environment("QUILLSET_PRINTER");
    if (!device) return "no printer file";
    std::ifstream in(*device, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  static constexpr const char* kNotice = "enlarge the window to 80 x 25";
  void drain() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      std::lock_guard<std::mutex> l(mu_);
      out_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // What the machine wrote has been read by the drain.
  void settle_output() {
    for (int i = 0; i < 100; ++i) {
      int pending = 0;
      if (::ioctl(master_, FIONREAD, &pending) != 0 || pending == 0) break;
      std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(20ms);
  }
  std::string output() {
    std::lock_guard<std::mutex> l(mu_);
    return out_;
  }

  int master_;
  std::unique_ptr<TerminalMachine> m_;
  std::thread drain_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string out_;
  bool notice_ = false;
};

// Runs the case in a child process whose terminal is a new pseudo-terminal of 80 x 25, started
// in `dir`, and returns its answers.
Answers on_terminal(const std::string& dir, const CaseStart& setup, const std::function<Answers(Rig&)>& body) {
  int result[2];
  if (::pipe(result) != 0) return {"no pipe"};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(result[0]);
    ::alarm(120);  // a case that hangs ends here rather than in the test's time limit
    ::setsid();
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    Answers answers;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) == 0 && ::ioctl(slave, TIOCSCTTY, 0) == 0) {
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      ::close(slave);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::unsetenv("QUILLSET_CHAINED");
      for (const auto& [k, v] : setup.settings) ::setenv(k.c_str(), v.c_str(), 1);
      if (setup.clock) ::setenv("QUILLSET_CLOCK", setup.clock->c_str(), 1);
      if (::chdir(dir.c_str()) != 0) answers = {"no directory"};
      try {
        TerminalRig rig(master, QUILLSET_BIN_DIR);
        answers = body(rig);
      } catch (const std::exception& e) {
        answers.push_back(std::string("exception: ") + e.what());
      }
    } else {
      answers = {"no pseudo-terminal"};
    }
    std::string text;
    for (const auto& a : answers) text += a + "\n";
    (void)!::write(result[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(result[1]);
  std::string text;
  char buf[1024];
  for (ssize_t n; (n = ::read(result[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(result[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Answers answers;
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) answers.push_back(l);
  if (!WIFEXITED(status)) answers.push_back("the case died with signal " + std::to_string(WTERMSIG(status)));
  return answers;
}

enum class Backend { Headless, Terminal, Batch };

struct MachineContract : ::testing::TestWithParam<Backend> {
  test::TempDir dir;

  Answers run(const std::function<Answers(Rig&)>& body, const CaseStart& setup = {}) {
    if (GetParam() == Backend::Terminal) return on_terminal(dir.path(), setup, body);
    if (GetParam() == Backend::Batch) {
      BatchRig rig(dir.path(), setup);
      return body(rig);
    }
    HeadlessRig rig(dir.path(), setup);
    return body(rig);
  }
};

// The cases that need a keyboard, a terminal or other programs: the batch machine has none.
struct KeyboardContract : MachineContract {};

// A delay of 300 ms and the two-tone alert, each timed on the machine's steady clock.
void time_a_delay_and_a_tone(Machine& m, Answers& a) {
  SteadyTime t0 = m.now();
  m.sleep(300ms);
  a.push_back("slept its length: " + yes(m.now() - t0 >= 300ms));
  ui::ScreenUnit s(m);
  t0 = m.now();
  s.two_tone_alert();
  a.push_back("alert took its length: " + yes(m.now() - t0 >= 120ms));
}

// Delays, tones and an empty poll let their time pass on every machine's steady clock.
TEST_P(MachineContract, DelaysLastTheirLength) {
  Answers got = run([](Rig& r) {
    Machine& m = r.machine();
    Answers a;
    time_a_delay_and_a_tone(m, a);
    // A poll that finds nothing lets a moment pass: a loop of polls cannot spin.
    const SteadyTime t0 = m.now();
    bool none = !m.poll_key();
    a.push_back("empty poll: " + yes(none) + ", time passed: " + yes(m.now() > t0));
    return a;
  });
  EXPECT_EQ(got, (Answers{"slept its length: yes", "alert took its length: yes", "empty poll: yes, time passed: yes"}));
}

// A delay is a delay: keys typed meanwhile neither shorten it nor go missing; only the timed
// key wait ends on a key. The tones take their time too.
TEST_P(KeyboardContract, DelaysWithAKeyWaitingLastAndKeepTheKey) {
  Answers got = run([](Rig& r) {
    Machine& m = r.machine();
    r.type("x", "x");
    Answers a;
    a.push_back("key arrived: " + yes(m.wait_key(m.now() + 2s)));
    time_a_delay_and_a_tone(m, a);
    a.push_back("key still waiting: " + yes(m.key_waiting()));
    a.push_back("key: " + next_key(m));
    return a;
  });
  EXPECT_EQ(got, (Answers{"key arrived: yes", "slept its length: yes", "alert took its length: yes",
                          "key still waiting: yes", "key: o120"}));
}

// The show's break key: every CTL+C typed is taken out of the waiting keys, the others stay in
// their order; with none typed there is nothing to take.
TEST_P(KeyboardContract, BreakKeyIsTakenOutOfTheWaitingKeys) {
  Answers got = run([](Rig& r) {
    Machine& m = r.machine();
    r.type("a{CHR 3}b{CHR 3}", "a\x03" "b\x03");
    Answers a;
    m.sleep(100ms);  // the keys come in meanwhile
    a.push_back("break: " + yes(m.take_break_key()));
    a.push_back("again: " + yes(m.take_break_key()));
    a.push_back("key: " + next_key(m));
    a.push_back("key: " + next_key(m));
    a.push_back("still waiting: " + yes(m.key_waiting()));
    return a;
  });
  EXPECT_EQ(got, (Answers{"break: yes", "again: no", "key: o97", "key: o98", "still waiting: no"}));
}

// The timed key wait ends on a key and uses it up; ESC sets the escape flag, other keys do not.
TEST_P(KeyboardContract, TimedKeyWaitEndsOnAKeyAndConsumesIt) {
  Answers got = run([](Rig& r) {
    Machine& m = r.machine();
    ui::ScreenUnit s(m);
    Answers a;
    struct {
      const char* script;
      const char* bytes;
    } keys[] = {{"x", "x"}, {"{ESC}", "\x1b"}, {"{F7}", "\x1b[18~"}};
    for (const auto& k : keys) {
      s.key_type = KeyType::None;
      r.type(k.script, k.bytes);
      const bool escaped = s.timed_key_wait(240);  // two minutes: only the key can end it in the test's time
      a.push_back(key_name(s.key()) + " escape=" + std::to_string(escaped ? 1 : 0) + " left=" + yes(m.key_waiting()));
    }
    return a;
  });
  EXPECT_EQ(got, (Answers{"o120 escape=0 left=no", "o27 escape=1 left=no", "x65 escape=0 left=no"}));
}

// Started five seconds before midnight, a wait of six seconds lasts its six seconds: the BIOS
// count starts again from 0 at midnight and the wait goes on through it. (On the terminal it
// takes those six seconds; the headless clock moves on by itself.)
TEST_P(MachineContract, TimedKeyWaitLastsItsLengthAcrossMidnight) {
  CaseStart at_night;
  at_night.clock = "23:59:55";
  Answers got = run(
      [](Rig& r) {
        Machine& m = r.machine();
        ui::ScreenUnit s(m);
        std::uint32_t before = m.ticks();
        SteadyTime t0 = m.now();
        s.key_type = KeyType::None;
        s.timed_key_wait(12);
        std::uint32_t after = m.ticks();
        return Answers{"started before midnight: " + yes(before > kTicksPerDay - 20 * 19),
                       "key: " + key_name(s.key()),
                       "ended after midnight: " + yes(after < before),
                       "lasted 108 ticks: " + yes(m.now() - t0 >= ticks_duration(108))};
      },
      at_night);
  EXPECT_EQ(got, (Answers{"started before midnight: yes", "key: none", "ended after midnight: yes", "lasted 108 ticks: yes"}));
}

// The printer as the programs use it: ready before the first byte, each byte taken as it is sent
// (the PC's letters and control bytes as they are), a run of bytes taken whole while it reads
// ready, and everything at the far end once it is flushed, in the order sent.
TEST_P(MachineContract, ThePrinterTakesEveryByteInOrder) {
  CaseStart start;
  start.settings["QUILLSET_PRINTER"] = dir.file("PRINTER.OUT");
  Answers got = run(
      [](Rig& r) {
        Printer& p = r.machine().printer();
        Answers a{"ready: " + yes(ready(p.status()))};
        bool each_ready = true;
        for (std::uint8_t b : std::string("Jos\x82\r\n")) each_ready = ready(p.send(b)) && each_ready;
        a.push_back("ready after each byte: " + yes(each_ready));
        const std::uint8_t run[] = {'A', 0x1b, 'E', '\f'};
        a.push_back("taken at once: " + std::to_string(p.send_while_ready(run)));
        a.push_back("ready after the flush: " + yes(ready(p.flush())));
        a.push_back("printed: " + yes(r.printed() == "Jos\x82\r\nA\x1b" "E\f"));
        a.push_back("error text: '" + p.error_text() + "'");
        return a;
      },
      start);
  EXPECT_EQ(got, (Answers{"ready: yes", "ready after each byte: yes", "taken at once: 4", "ready after the flush: yes",
                          "printed: yes", "error text: ''"}));
}

// Today is the date QUILLSET_TODAY gives (a setting that is no date gives the local date), and
// the time of day starts at QUILLSET_CLOCK's and moves on with the machine's steady clock.
TEST_P(MachineContract, TodayAndTheTimeOfDayAreTheOnesSet) {
  struct Case {
    const char* today;
    const char* clock;
  } cases[] = {{"1988-02-29", "10:30:00"}, {"1999-12-31", "23:00:00"}, {"no date", "07:45:30"}};
  for (const Case& c : cases) {
    CaseStart start;
    start.settings["QUILLSET_TODAY"] = c.today;
    start.clock = c.clock;
    const std::uint32_t set = *parse_clock_time(c.clock);
    Answers got = run(
        [&](Rig& r) {
          Machine& m = r.machine();
          const DosDate d = m.today();
          const DosDate local = posix::today(std::nullopt);
          std::ostringstream date;
          date << d.year << "-" << d.month << "-" << d.day;
          const std::string shown = std::string(c.today) == "no date" ? (d == local ? "the local date" : date.str())
                                                                       : date.str();
          const std::uint32_t t0 = m.ticks();
          const SteadyTime s0 = m.now();
          m.sleep(300ms);
          const std::uint32_t t1 = m.ticks();
          const auto passed = std::chrono::duration_cast<std::chrono::microseconds>(m.now() - s0).count();
          const auto ticks_passed = static_cast<std::int64_t>(static_cast<double>(passed) * kTicksPerSecond / 1e6);
          const std::int64_t moved = static_cast<std::int64_t>(t1) - static_cast<std::int64_t>(t0);
          // The start is at the clock set, or a moment after it (the terminal's clock is real).
          return Answers{"today: " + shown, "starts at the clock: " + yes(t0 >= set && t0 < set + 2 * 19),
                         "moves with the steady clock: " + yes(moved >= 5 && moved >= ticks_passed - 1 &&
                                                               moved <= ticks_passed + 1)};
        },
        start);
    const std::string today = std::string(c.today) == "no date" ? "the local date"
                              : std::string(c.today) == "1988-02-29" ? "1988-2-29"
                                                                     : "1999-12-31";
    EXPECT_EQ(got, (Answers{"today: " + today, "starts at the clock: yes", "moves with the steady clock: yes"}))
        << c.today << " " << c.clock;
  }
}

// An alert reaches the user when it sounds, before what is drawn after it; so does the buzz.
TEST_P(KeyboardContract, TonesReachTheTerminalAsTheySound) {
  Answers got = run([](Rig& r) {
    Machine& m = r.machine();
    ui::ScreenUnit s(m);
    s.two_tone_alert();
    s.write_at(5, 12, "AFTER THE ALERT", 0x06);
    m.present();
    Answers a{"bells: " + std::to_string(r.bells()), "before the text: " + yes(r.bells_before("AFTER THE ALERT"))};
    s.low_buzz();
    a.push_back("bells: " + std::to_string(r.bells()));
    return a;
  });
  EXPECT_EQ(got, (Answers{"bells: 1", "before the text: yes", "bells: 2"}));
}

// QUILLSET_SOUND=off silences the terminal's bell. The terminal alone: the headless machine logs
// the tones the program sounds, whatever a terminal would make of them.
TEST(TerminalMachineContract, SoundOffRingsNoBell) {
  test::TempDir dir;
  CaseStart quiet;
  quiet.settings["QUILLSET_SOUND"] = "off";
  Answers got = on_terminal(dir.path(), quiet, [](Rig& r) {
    ui::ScreenUnit s(r.machine());
    s.two_tone_alert();
    s.low_buzz();
    return Answers{"bells: " + std::to_string(r.bells())};
  });
  EXPECT_EQ(got, (Answers{"bells: 0"}));
}

// The current directory after a change, and after a child program: the child starts in it
// with the keys typed ahead; what it hands back (its directory, the keys it did not use)
// becomes the machine's; a child that hands nothing back changes nothing.
TEST_P(KeyboardContract, CurrentDirectoryAndTypeAheadAcrossRunProgram) {
  const std::string lists = dir.file("lists"), archive = dir.file("archive");
  std::filesystem::create_directories(lists);
  std::filesystem::create_directories(archive);
  test::TempDir programs;
  ASSERT_EQ(::symlink(kChild.c_str(), programs.file("qsetcard").c_str()), 0);
  test::write_file(dir.file("lists/qsetcard.plan"), "3 cd=" + archive + " eat=1\n");
  test::write_file(dir.file("archive/qsetcard.plan"), "4\n");
  const std::string child = programs.file("qsetcard");
  Answers got = run([&](Rig& r) {
    Machine& m = r.machine();
    Answers a;
    a.push_back("change: " + yes(static_cast<bool>(m.disk().change_directory(lists))));
    a.push_back("current: " + m.disk().current_directory());
    if (r.terminal()) {
      // The terminal's change is the process's own, which the programs it starts inherit.
      a.push_back("current: " + posix::working_directory());
    } else {
      a.push_back("current: " + m.disk().current_directory());  // its children start in it
    }
    r.type("abc", "abc");
    a.push_back("typed: " + yes(m.wait_key(m.now() + 2s)));
    RunResult first = m.run_program(child, 5);
    a.push_back("exit " + std::to_string(first.exit_code) + ", current: " + m.disk().current_directory());
    RunResult second = m.run_program(child, 6);  // hands nothing back
    a.push_back("exit " + std::to_string(second.exit_code) + ", current: " + m.disk().current_directory());
    std::string keys;
    for (int i = 0; i < 2; ++i) keys += next_key(m) + " ";
    a.push_back("keys: " + keys);
    RunResult missing = m.run_program(programs.file("qsetlist"), 0);
    a.push_back("missing: " + yes(missing.outcome == RunResult::Outcome::NotFound));
    return a;
  });
  EXPECT_EQ(got, (Answers{"change: yes", "current: " + lists, "current: " + lists, "typed: yes",
                          "exit 3, current: " + archive, "exit 4, current: " + archive, "keys: o98 o99 ",
                          "missing: yes"}));
  auto handed = test::read_file(dir.file("lists/handed.log"));
  EXPECT_EQ(std::string(handed.begin(), handed.end()),
            "qsetcard dir=" + lists + " start=" + dir.path() + " keys=o97,o98,o99,\n");
  auto second = test::read_file(dir.file("archive/handed.log"));
  EXPECT_EQ(std::string(second.begin(), second.end()),
            "qsetcard dir=" + archive + " start=" + dir.path() + " keys=o98,o99,\n");
}

// The keys of the PC as the terminal sends them (xterm's sequences; ESC at once before a
// function key is ALT with it) and as the key script names them: the same BIOS pairs. A typed
// character code page 437 has arrives as its byte; one it lacks is refused with the bell.
TEST_P(KeyboardContract, KeysDecodeToTheBiosPairs) {
  struct K {
    const char* script;
    const char* bytes;
  };
  const std::vector<K> keys = {
      {"{F1}", "\x1bOP"},          {"{F4}", "\x1bOS"},          {"{F5}", "\x1b[15~"},        {"{F10}", "\x1b[21~"},
      {"{CTL+F1}", "\x1b[1;5P"},   {"{CTL+F10}", "\x1b[21;5~"}, {"{ALT+F1}", "\x1b[1;3P"},   {"{ALT+F10}", "\x1b[21;3~"},
      {"{ALT+F7}", "\x1b\x1b[18~"}, {"{HOME}", "\x1b[H"},        {"{UP}", "\x1b[A"},          {"{PGUP}", "\x1b[5~"},
      {"{LEFT}", "\x1b[D"},        {"{RIGHT}", "\x1b[C"},       {"{END}", "\x1b[F"},         {"{DOWN}", "\x1b[B"},
      {"{PGDN}", "\x1b[6~"},       {"{INS}", "\x1b[2~"},        {"{DEL}", "\x1b[3~"},        {"{CTL+LEFT}", "\x1b[1;5D"},
      {"{CTL+RIGHT}", "\x1b[1;5C"}, {"{CTL+PGUP}", "\x1b[5;5~"}, {"{CTL+PGDN}", "\x1b[6;5~"}, {"{SHIFT+TAB}", "\x1b[Z"},
      {"{ENTER}", "\r"},           {"{BS}", "\x7f"},            {"{TAB}", "\t"},             {"{ESC}", "\x1b"},
      {"a", "a"},                  {"\u00e9", "\u00e9"},        {"\u20acz", "\u20acz"},
  };
  Answers got = run([&](Rig& r) {
    Answers a;
    for (const auto& k : keys) {
      r.type(k.script, k.bytes);
      a.push_back(next_key(r.machine()));
    }
    a.push_back("bells: " + std::to_string(r.bells()));
    return a;
  });
  EXPECT_EQ(got, (Answers{"x59",  "x62",  "x63",  "x68",  "x94",  "x103", "x104", "x113", "x110", "x71", "x72",
                          "x73",  "x75",  "x77",  "x79",  "x80",  "x81",  "x82",  "x83",  "x115", "x116", "x132",
                          "x118", "x15",  "o13",  "o8",   "o9",   "o27",  "o97",  "o130", "o122", "bells: 1"}));
}

// A window too small for the screen puts up the enlarge notice and holds the keys; once it is
// big enough again they come, in order.
TEST_P(KeyboardContract, ASmallWindowHoldsTheKeys) {
  Answers got = run([](Rig& r) {
    Machine& m = r.machine();
    Answers a;
    r.resize(60, 20);
    r.type("ab", "ab");
    a.push_back("notice: " + yes(r.notice_shown()));
    a.push_back("key while small: " + yes(m.wait_key(m.now() + 300ms)));
    r.resize(80, 25);
    a.push_back("notice: " + yes(r.notice_shown()));
    std::string first = next_key(m);
    a.push_back("keys: " + first + " " + next_key(m));
    return a;
  });
  EXPECT_EQ(got, (Answers{"notice: yes", "key while small: no", "notice: no", "keys: o97 o98"}));
}

std::string backend_name(const ::testing::TestParamInfo<Backend>& i) {
  switch (i.param) {
    case Backend::Headless: return "Headless";
    case Backend::Terminal: return "Terminal";
    case Backend::Batch: break;
  }
  return "Batch";
}

INSTANTIATE_TEST_SUITE_P(Backends, MachineContract,
                         ::testing::Values(Backend::Headless, Backend::Terminal, Backend::Batch), backend_name);
INSTANTIATE_TEST_SUITE_P(Backends, KeyboardContract, ::testing::Values(Backend::Headless, Backend::Terminal),
                         backend_name);

}  // namespace
}  // namespace qs
