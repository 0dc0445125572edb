// The machine: everything the programs need from the PC, as one narrow interface. Screen (text
// cells, cursor, video mode), keyboard, clocks and today's date, speaker, printer, disk, running
// other programs, settings and the numbers of the system (memory, cores). No program calls
// ncurses, POSIX file functions, time(), fork or exec itself: it asks the machine. Each backend
// implements every service: the terminal (terminal_machine.h, the real one), the headless
// machine of the tests and benchmarks (headless_machine.h) and cfdtool's batch machine. One
// contract suite (tests/platform/machine_contract_test.cpp) holds them to the same answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/graphics_screen.h"
#include "vocabulary/key.h"
#include "vocabulary/printer.h"
#include "platform/text_screen.h"

namespace qs {

// A calendar date as DOS gives it.
struct DosDate {
  int year = 1986;
  int month = 1;
  int day = 1;
  friend bool operator==(const DosDate&, const DosDate&) = default;
};

// What a tone is for: the terminal rings its bell for an alert or a buzz and stays quiet for
// the second half of the alert; effects and music sound only where a sound device plays them.
enum class ToneUse { Alert, AlertSecond, Buzz, Effect, Music };

// How a child program run went, in the launcher's terms.
struct [[nodiscard]] RunResult {
  enum class Outcome { Exited, NotFound, StartFailed, NoMemory } outcome = Outcome::Exited;
  std::uint8_t exit_code = 0;
};

// BIOS ticks: 1193180 / 65536 per second, counted from local midnight, a day being 0x1800B0.
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;
inline constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

// The machine's steady clock: time since the machine started, never set back and blind to
// midnight (virtual on the headless machine, where it moves on by itself while a program
// waits). Waits are measured on it, so a wait lasts its full length whatever the time of day.
struct SteadyClock {
  using rep = std::int64_t;
  using period = std::micro;
  using duration = std::chrono::microseconds;
  using time_point = std::chrono::time_point<SteadyClock>;
  static constexpr bool is_steady = true;
};
using SteadyTime = SteadyClock::time_point;
// A wait with no end but a key.
inline constexpr SteadyTime kNoDeadline = SteadyTime::max();

// A length of time in BIOS ticks, on the steady clock.
constexpr std::chrono::microseconds ticks_duration(std::uint32_t ticks) {
  return std::chrono::microseconds(static_cast<std::int64_t>(ticks * 1e6 / kTicksPerSecond + 0.5));
}

class Machine {
 public:
  virtual ~Machine() = default;

  // --- screen -------------------------------------------------------------------------------
  virtual TextScreen& screen() = 0;
  virtual GraphicsScreen& graphics() = 0;
  virtual std::uint8_t video_mode() const = 0;
  // Sets the BIOS video mode: 1 (40 x 25 colour text), 3 (80 x 25 colour), 7 (80 x 25
  // monochrome) or 4 (320 x 200 graphics). Text modes clear the text screen.
  virtual void set_video_mode(std::uint8_t mode) = 0;
  // Draws what changed; the keyboard calls it before it waits, so a screen is drawn once per key.
  virtual void present() = 0;
  // A program that shows pictures rather than waiting for keys (the drawing show) calls this for
  // every finished frame: the screen is drawn and the frame handed to the frame sink, which
  // writes it out as a picture when one is set (--frames).
  using FrameSink = std::function<void(Machine&)>;
  virtual void set_frame_sink(FrameSink sink) = 0;
  virtual void show_frame() = 0;

  // --- keyboard -----------------------------------------------------------------------------
  // The next key if one is waiting (removed). It does not wait for one, but a poll that finds
  // none lets a millisecond pass, so that a loop of polls never spins the processor.
  virtual std::optional<Key> poll_key() = 0;
  // Whether a key is waiting, without removing it.
  virtual bool key_waiting() = 0;
  // Removes every CTL+C typed so far from the keys waiting and tells whether there was one; the
  // other keys stay for the program. A program that only shows (the drawing show) ends on it,
  // as the PC's Ctrl-Break stopped such a program.
  virtual bool take_break_key() { return false; }
  // The BIOS keyboard flag byte (bit 5 Num Lock, bit 6 Caps Lock).
  virtual std::uint8_t keyboard_flags() = 0;
  virtual void set_keyboard_flags(std::uint8_t f) = 0;

  // --- clocks -------------------------------------------------------------------------------
  // The BIOS tick count since local midnight.
  virtual std::uint32_t ticks() = 0;
  virtual SteadyTime now() = 0;
  // A delay: the time passes whatever keys come meanwhile (they wait for the program to read
  // them). The terminal keeps its screen up and its keys gathered while it sleeps.
  virtual void sleep(std::chrono::microseconds length) = 0;
  // Waits until a key is waiting (true; the key is left for poll_key) or the deadline has come
  // (false).
  virtual bool wait_key(SteadyTime deadline) = 0;
  virtual DosDate today() = 0;

  // --- speaker ------------------------------------------------------------------------------
  // Sounds a tone and lets its length pass.
  virtual void tone(unsigned hertz, unsigned milliseconds, ToneUse use) = 0;

  // --- printer and disk ---------------------------------------------------------------------
  virtual Printer& printer() = 0;
  virtual Disk& disk() = 0;

  // --- programs -----------------------------------------------------------------------------
  // The directory the suite's programs live in (the launcher's own directory).
  virtual std::string program_directory() = 0;
  // Whether a program file is there to be run (a regular file at that path).
  virtual bool program_file_exists(const std::string& path) = 0;
  // Runs a program of the suite as a child with the chain code as its argument and waits. The
  // child starts in the current directory with the keys typed ahead and not yet read; when it
  // ends, its current directory becomes this machine's and the keys it read but did not use
  // are this machine's again.
  virtual RunResult run_program(const std::string& path, std::uint8_t chain_code) = 0;
  // Starts the outside menu program "return" (QUILLSET_RETURN) in place of this one. Returns
  // only when there is none to start.
  virtual void exec_return() = 0;
  // A line left behind after the program has given the screen back: a fatal message that
  // would otherwise vanish with the program's screen. The terminal writes it to stderr.
  virtual void set_parting_message(std::string text) = 0;

  // --- settings and the system --------------------------------------------------------------
  // A setting of the machine (an environment variable on the terminal).
  virtual std::optional<std::string> setting(std::string_view name) = 0;
  // Whether the program may claim its fixed buffers of this many bytes in all
  // (QUILLSET_MEMORY_LIMIT lets a test force the "not enough memory" path).
  virtual bool memory_available(std::size_t bytes) = 0;
  // The machine's memory in bytes and its processor cores.
  virtual std::uint64_t physical_memory() = 0;
  virtual unsigned processor_count() = 0;
};

// Parses QUILLSET_TODAY-style "YYYY-MM-DD".
std::optional<DosDate> parse_iso_date(std::string_view s);
// Parses QUILLSET_CLOCK-style "HH:MM:SS" into BIOS ticks since midnight.
std::optional<std::uint32_t> parse_clock_time(std::string_view s);
// Whether `bytes` fit under a QUILLSET_MEMORY_LIMIT value (none, or one not a number: yes).
bool within_memory_limit(const std::optional<std::string>& limit, std::size_t bytes);

}  // namespace qs
