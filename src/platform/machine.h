// The machine: everything the programs need from the PC, in one interface. Screen (text cells,
// cursor, video mode), keyboard, tick clock and today's date, speaker, printer, disk, running
// other programs, settings and memory. No program calls ncurses, POSIX file functions, time(),
// fork or exec itself: it asks the machine. Two backends implement it: the terminal (ncursesw)
// and the headless machine of the tests and benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/graphics_screen.h"
#include "platform/key.h"
#include "platform/printer.h"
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
struct RunResult {
  enum class Outcome { Exited, NotFound, StartFailed, NoMemory } outcome = Outcome::Exited;
  std::uint8_t exit_code = 0;
};

// BIOS ticks: 1193180 / 65536 per second, counted from local midnight, a day being 0x1800B0.
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;
inline constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

class Machine {
 public:
  virtual ~Machine() = default;

  // --- screen -------------------------------------------------------------------------------
  TextScreen& screen() { return text_; }
  GraphicsScreen& graphics() { return graphics_; }
  std::uint8_t video_mode() const { return video_mode_; }
  // Sets the BIOS video mode: 1 (40 x 25 colour text), 3 (80 x 25 colour), 7 (80 x 25
  // monochrome) or 4 (320 x 200 graphics). Text modes clear the text screen.
  virtual void set_video_mode(std::uint8_t mode);
  // Draws what changed; the keyboard calls it before it waits, so a screen is drawn once per key.
  virtual void present() {}
  // A program that shows pictures rather than waiting for keys (the drawing show) calls this for
  // every finished frame: the screen is drawn and the frame handed to the frame sink, which
  // writes it out as a picture when one is set (--frames).
  using FrameSink = std::function<void(Machine&)>;
  void set_frame_sink(FrameSink sink) { frame_sink_ = std::move(sink); }
  void show_frame() {
    present();
    if (frame_sink_) frame_sink_(*this);
  }

  // --- keyboard -----------------------------------------------------------------------------
  // The next key if one is waiting (removed), without waiting.
  virtual std::optional<Key> poll_key() = 0;
  // Whether a key is waiting, without removing it.
  virtual bool key_waiting() = 0;
  // The BIOS keyboard flag byte (bit 5 Num Lock, bit 6 Caps Lock).
  virtual std::uint8_t keyboard_flags() { return kb_flags_; }
  virtual void set_keyboard_flags(std::uint8_t f) { kb_flags_ = f; }

  // --- clock --------------------------------------------------------------------------------
  virtual std::uint32_t ticks() = 0;
  // Lets time pass while a program waits (a poll round of a timed wait, a delay loop): the
  // terminal sleeps, watching for keys and resizes; the headless clock moves on.
  virtual void idle(unsigned microseconds) = 0;
  virtual DosDate today();

  // --- speaker ------------------------------------------------------------------------------
  virtual void tone(unsigned hertz, unsigned milliseconds, ToneUse use) = 0;

  // --- printer ------------------------------------------------------------------------------
  virtual Printer& printer() = 0;

  // --- disk ---------------------------------------------------------------------------------
  virtual Disk& disk() = 0;

  // --- programs -----------------------------------------------------------------------------
  // The directory the suite's programs live in (the launcher's own directory).
  virtual std::string program_directory() = 0;
  // Runs a program of the suite as a child with the chain code as its argument and waits.
  virtual RunResult run_program(const std::string& path, std::uint8_t chain_code);
  // Starts the outside menu program "return" (QUILLSET_RETURN) in place of this one. Returns
  // only when there is none to start.
  virtual void exec_return();
  // Whether a program file is there to be run (a regular file at that path).
  bool program_file_exists(const std::string& path);
  // A line left behind after the program has given the screen back: a fatal message that
  // would otherwise vanish with the program's screen. The terminal writes it to stderr.
  void set_parting_message(std::string text) { parting_message_ = std::move(text); }
  const std::string& parting_message() const { return parting_message_; }

  // --- settings and memory ------------------------------------------------------------------
  // A setting of the machine (an environment variable on the terminal).
  virtual std::optional<std::string> setting(std::string_view name) = 0;
  // Whether the program may claim its fixed buffers of this many bytes in all
  // (QUILLSET_MEMORY_LIMIT lets a test force the "not enough memory" path).
  bool memory_available(std::size_t bytes);

 protected:
  // Around a child program: the terminal gives the screen up and takes it back.
  virtual void before_child() {}
  virtual void after_child() {}

  TextScreen text_;
  GraphicsScreen graphics_;
  std::uint8_t video_mode_ = video::kText80Colour;
  std::uint8_t kb_flags_ = 0;
  FrameSink frame_sink_;
  std::string parting_message_;
};

// Parses QUILLSET_TODAY-style "YYYY-MM-DD".
std::optional<DosDate> parse_iso_date(std::string_view s);

}  // namespace qs
