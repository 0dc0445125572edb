/*
 * Runs the scheduler as a chain of questions that fill one ScheduleRequest and a name table, then
 * hands both to write_schedule through the channel the user picked. schedule_session sets the
 * order: title and instructions, sites, names, double round, output, schedule. Steps that can be
 * abandoned report it by a special value (0 names, false, Output::None), and the session turns it
 * into a restart or into the question about another schedule. run_tourny repeats sessions until
 * one returns Next::End, which comes only from quit_confirmation. The request is reset between
 * sessions while the names are kept.
 */
#include "tourny/tourny.h"

#include <array>
#include <string>
#include <string_view>

#include "tourny/console.h"
#include "tourny/output_channels.h"
#include "tourny/schedule_layout.h"

namespace qs::tourny {
namespace {

// --- the program's texts ------------------------------------------------------------------
constexpr std::string_view kBannerEdge = "**************************";
constexpr std::string_view kBannerBlank = "*                        *";
constexpr std::string_view kTitle = "T O U R N Y";
constexpr std::string_view kCreditLine1 = "Round Robin Scheduling";
constexpr std::string_view kCreditLine2 = "Version 1.0";
constexpr std::string_view kNoticeLine1 = "Schedules for 4 to 99 contestants on 1 to 7 sites,";
constexpr std::string_view kNoticeLine2 = "on the screen, on the printer or in a disk file.";
constexpr std::string_view kEscToQuit = "([ESC] to quit)";
constexpr std::string_view kNeedInstructions = "Do you need instructions? (Y/N) ";
constexpr std::string_view kInstructionsTitle = "Round Robin Instructions";
constexpr std::string_view kWorkTitle = "Round Robin";
constexpr std::string_view kContinuePrompt = "[RETURN] to continue, [ESC] to cancel: ";
constexpr std::string_view kHowManySites = "How many sites will you be using?";
constexpr std::string_view kSiteRange = "(1-7): ";
constexpr std::string_view kEnterNames = "Enter the name of each contestant.      Just press [RETURN] when done.";
constexpr std::string_view kEnterAtLeast = "Enter at least ";
constexpr std::string_view kMoreNames = " more name(s).";
constexpr std::string_view kQuitsWithoutPrinting = "[ENTER] quits without printing.";
constexpr std::string_view kAskDouble = "Print a Double Round Robin? (Y/N) ";
constexpr std::string_view kAskOutput = "Print to screen, printer, or disk (S,P,D)? ";
constexpr std::string_view kTurnOnPrinter = "Please turn on your printer.";
constexpr std::string_view kPrinting = "PRINTING SCHEDULE...";
constexpr std::string_view kPrinterFailed = "PRINTER ERROR: the schedule was not printed in full.";
constexpr std::string_view kDiskFailed = "DISK ERROR: tourny.sch could not be written.";
constexpr std::string_view kAnotherSchedule = "Want to make another schedule? (Y/N) ";
constexpr std::string_view kQuitForSure = "Quit for sure? (Y/N) ";

struct InstructionLine {
  int row;
  std::string_view text;
};

// Rows lie between the header, which ends on row 2, and the prompt on row 23. print wraps after
// column 80, so a longer line would run into the row below.
constexpr std::array<InstructionLine, 8> kPage1 = {{
    {4, "Round Robin: a tournament in which each contestant is matched against every"},
    {6, "other contestant."},
    {9, "Use this program to set up round robin tournaments for schools, churches, or"},
    {11, "other groups.  You will need a printer and some information about the upcoming"},
    {13, "event -- such as who is playing and how many sites will be used."},
    {16, "You enter the number of sites for the tournament and the contestants' names."},
    {18, "Of course, if you are using teams you'd enter the team names.  Press enter to"},
    {20, "end entering names.  You can have 1 to 7 sites and 4 to 99 contestants."},
}};

constexpr std::array<InstructionLine, 8> kPage2 = {{
    {4, "You can print a double round robin-- each contestant playing each other twice"},
    {6, "by answering yes to the question about the double round robin."},
    {9, "The team or contestant at each site should be considered the visitors, if such"},
    {11, "makes a difference in your tournament."},
    {14, "You then decide whether to print the schedule to the screen, printer, or a"},
    {16, "disk file named 'TOURNY.SCH'.  The schedule is printed, followed by the"},
    {18, "contestants' names and numbers.  When the printing has stopped you may"},
    {20, "create another schedule or quit."},
}};

// Where a run of the questions ends: back at the title screen afresh, or the program's end.
enum class Next { Restart, End };

// Lives for the whole run, so the names survive a restart; con refers to the Machine, which must
// outlive it.
struct TournyContext {
  explicit TournyContext(Machine& m) : con(m) {}
  Console con;
  NameTable names;  // kept between schedules; entries are overwritten as names are entered
  ScheduleRequest request;
};

// The text must fit in 24 characters, as the subtraction is unsigned. An odd space goes to the
// right: 11 characters leave 13, split 6 and 7.
std::string framed(std::string_view text) {
  constexpr std::size_t inner = 24;
  const std::size_t left = (inner - text.size()) / 2;
  return "*" + std::string(left, ' ') + std::string(text) + std::string(inner - left - text.size(), ' ') + "*";
}

// Codes above 96 drop by 32, so y (121) becomes Y (89). Non-letters shift too, but none of them
// lands on a letter the callers test for.
char capital(std::uint8_t c) { return static_cast<char>(c > 96 ? c - 32 : c); }

// Clears in the current colour, so the colour must be set first. The rule takes 78 columns and
// does not wrap, and the position ends at row 4, column 1.
void header(Console& con, std::string_view title) {
  con.cls();
  con.locate(1, 1);
  con.centred(title);
  con.locate(2, 1);
  con.print(kRuleText);
  con.print(kRuleText);
  con.locate(4, 1);
}

void instructions_header(Console& con) {
  con.set_colour(colour::kBrightWhite);
  header(con, kInstructionsTitle);
}

void work_header(Console& con) { header(con, kWorkTitle); }

// Enter goes on (true); Escape abandons what is under way (false).
bool continue_prompt(Console& con) {
  con.set_colour(colour::kBrightWhite);
  for (;;) {
    con.locate(23, 1);
    con.centred(kContinuePrompt);
    const std::uint8_t key = con.read_key();
    if (key == keycode::kEnter) return true;
    if (key == keycode::kEsc) return false;
  }
}

enum class TitleChoice { Quit, Instructions, Schedule };

TitleChoice title_screen(Console& con) {
  con.set_colour(colour::kYellow);
  con.set_80_columns();
  con.cls();
  const std::string rule20(kRuleText.substr(0, 20));
  const std::array<std::string, 10> banner = {
      std::string(kBannerEdge), std::string(kBannerBlank), framed(kTitle), "*  " + rule20 + "  *",
      std::string(kBannerBlank), framed(kCreditLine1), std::string(kBannerBlank), framed(kCreditLine2),
      std::string(kBannerBlank), std::string(kBannerEdge)};
  for (std::size_t i = 0; i < banner.size(); ++i) {
    con.locate(static_cast<int>(i) + 1, 1);
    con.centred(banner[i]);
  }
  con.set_colour(colour::kCyan);
  con.locate(14, 1);
  con.centred(kNoticeLine1);
  con.locate(16, 1);
  con.centred(kNoticeLine2);
  con.set_colour(colour::kBrightWhite);
  for (;;) {
    con.locate(23, 1);
    con.centred(kEscToQuit);
    con.locate(22, 2);
    con.clear_field();
    con.centred(kNeedInstructions);
    const std::uint8_t key = con.read_key();
    if (key == keycode::kEsc) return TitleChoice::Quit;
    if (key == 'N' || key == 'n') return TitleChoice::Schedule;
    if (key == 'Y' || key == 'y') return TitleChoice::Instructions;
  }
}

bool instructions_page(Console& con, const std::array<InstructionLine, 8>& page) {
  instructions_header(con);
  con.set_colour(colour::kYellow);
  for (const auto& line : page) {
    con.locate(line.row, 1);
    con.print(line.text);
  }
  return continue_prompt(con);
}

// The value of a one-character answer: its digit, or 0 for anything that is not a number.
int site_value(const std::string& text) {
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return text[0] - '0';
  return 0;
}

int ask_sites(Console& con) {
  for (;;) {
    work_header(con);
    con.locate(4, 5);
    con.print(kHowManySites);
    con.locate(5, 1);
    con.clear_field();
    con.locate(5, 4);
    con.print(kSiteRange);
    // Escape and an empty Enter both give an empty text, which counts as 0; like 8 and 9 it fails
    // the range test, so the question is drawn afresh until a digit from 1 to 7 arrives.
    const int sites = site_value(con.input_field(1));
    if (sites >= kMinSites && sites <= kMaxSites) return sites;
  }
}

// Printing 80 spaces wraps the position to the next row, so it is brought back to the start of the
// blanked one.
void blank_row(Console& con, int row) {
  con.locate(row, 1);
  con.print(std::string(Console::kCols, ' '));
  con.locate(row, 1);
}

// Returns the number of names, or 0 when the user abandoned the entry.
int ask_names(TournyContext& ctx) {
  Console& con = ctx.con;
  con.locate(12, 6);
  con.print(kEnterNames);
  // k is the number of the next name and survives the too-few message, so entry resumes where it
  // stopped. After two names k is 3, count is 2, and the message asks for 2 more.
  int k = 1;
  for (;;) {
    while (k <= kMaxContestants) {
      con.locate(16, 5);
      // The label takes 7 columns, so the field starts at column 12: 25 characters reach column
      // 36, the underscore 37 and its trailing space 38, the last column clear_field blanks.
      con.clear_field();
      con.print("#" + number_field(k, 3) + " " + ": ");
      std::string name = con.input_field(kNameLength);
      // Empty means Enter on an empty field or Escape, which drops what was typed for this name;
      // either ends the list.
      if (name.empty()) break;
      ctx.names[static_cast<std::size_t>(k)] = std::move(name);
      ++k;
    }
    const int count = k - 1;
    // Entries above count may hold names from an earlier schedule; write_schedule lists just 1 to
    // contestants, so they do not show.
    if (count >= kMinContestants) return count;
    con.locate(20, 5);
    con.print(kEnterAtLeast);
    con.print(" " + std::to_string(kMinContestants - count) + " ");
    con.print(kMoreNames);
    if (!continue_prompt(con)) return 0;
    blank_row(con, 20);
    blank_row(con, 21);
    con.locate(22, 1);
    con.clear_field();
    con.locate(20, 1);
  }
}

enum class Output { None, Screen, Printer, Disk };

// The double question; false when the user left it empty.
bool ask_double(Console& con, bool& double_round) {
  work_header(con);
  // The hint goes out first so that the position ends right after the question, where the answer
  // field starts.
  con.locate(13, 1);
  con.print(kQuitsWithoutPrinting);
  con.locate(6, 1);
  con.print(kAskDouble);
  // Saved because input_field leaves the position on the next row; the question is 34 characters
  // long, so this is column 35.
  const int field_col = con.col();
  for (;;) {
    const std::string answer = con.input_field(1);
    if (answer.empty()) return false;
    const char c = capital(static_cast<std::uint8_t>(answer[0]));
    if (c == 'Y' || c == 'N') {
      double_round = c == 'Y';
      return true;
    }
    con.locate(6, field_col);
    con.clear_field();
  }
}

Output ask_output(Console& con) {
  for (;;) {
    // The whole question is written again after a wrong letter. Its field starts at column 44,
    // beyond the reach of clear_field, and the underscore from input_field covers the old letter.
    con.locate(11, 1);
    con.print(kAskOutput);
    const std::string answer = con.input_field(1);
    if (answer.empty()) return Output::None;
    switch (capital(static_cast<std::uint8_t>(answer[0]))) {
      case 'S': return Output::Screen;
      case 'P': return Output::Printer;
      case 'D': return Output::Disk;
      default: break;
    }
  }
}

// Writes the schedule; false when the printer or the disk did not take it.
bool print_schedule(TournyContext& ctx, Output output) {
  Console& con = ctx.con;
  con.cls();
  if (output == Output::Screen) {
    // The last paging step in write_schedule waits for a key, so the end of the list can be read
    // before the next screen clears it.
    ScreenChannel channel(con);
    write_schedule(ctx.request, ctx.names, channel);
    return true;
  }
  con.locate(1, 6);
  con.print(kPrinting);
  if (output == Output::Printer) {
    PrinterChannel channel(con.machine());
    write_schedule(ctx.request, ctx.names, channel);
    // Asked after write_schedule has closed the channel, since the closing flush can be what
    // fails.
    return !channel.failed();
  }
  DiskChannel channel(con.machine());
  write_schedule(ctx.request, ctx.names, channel);
  return !channel.failed();
}

// A single key decides: Y or y ends the program, and any other character key, Escape included,
// returns to the title screen.
Next quit_confirmation(Console& con) {
  con.cls();
  con.new_line();
  con.locate(12, 1);
  con.centred(kQuitForSure);
  const std::uint8_t key = con.read_key();
  con.new_line();
  if (key != 'Y' && key != 'y') return Next::Restart;
  // This hides the cursor, so restore_cursor has to come after it.
  con.set_80_columns();
  con.restore_cursor();
  con.machine().exec_return();
  return Next::End;
}

Next another_schedule(Console& con) {
  work_header(con);
  con.locate(11, 1);
  con.clear_field();
  for (;;) {
    con.locate(11, 5);
    con.print(kAnotherSchedule);
    const std::uint8_t key = con.read_key();
    if (key == 'Y' || key == 'y') return Next::Restart;
    if (key == 'N' || key == 'n') return quit_confirmation(con);
  }
}

// One pass from the title screen: the questions, the schedule, and what comes after it.
Next schedule_session(TournyContext& ctx) {
  Console& con = ctx.con;
  for (;;) {
    const TitleChoice choice = title_screen(con);
    if (choice == TitleChoice::Quit) return quit_confirmation(con);
    if (choice == TitleChoice::Schedule) break;
    if (!instructions_page(con, kPage1) || !instructions_page(con, kPage2)) return Next::Restart;
  }
  ctx.request.sites = ask_sites(con);
  ctx.request.contestants = ask_names(ctx);
  if (ctx.request.contestants == 0) return Next::Restart;
  // An empty answer here or to the output question skips the printing, not the program: the user
  // is still offered another schedule.
  if (!ask_double(con, ctx.request.double_round)) return another_schedule(con);
  const Output output = ask_output(con);
  if (output == Output::None) return another_schedule(con);
  if (output != Output::Screen) {
    work_header(con);
    if (output == Output::Printer) {
      con.locate(11, 1);
      con.centred(kTurnOnPrinter);
      if (!continue_prompt(con)) return Next::Restart;
    }
  }
  if (!print_schedule(ctx, output)) {
    work_header(con);
    con.locate(11, 1);
    con.centred(output == Output::Printer ? kPrinterFailed : kDiskFailed);
    // Enter moves on to the offer of another schedule, Escape goes straight to the title screen.
    if (!continue_prompt(con)) return Next::Restart;
  }
  return another_schedule(con);
}

}  // namespace

int run_tourny(Machine& m, std::uint8_t /*chain_code*/) {
  TournyContext ctx(m);
  while (schedule_session(ctx) == Next::Restart) {
    // Every restart begins a schedule afresh; the names stay in their table.
    ctx.request = ScheduleRequest{};
  }
  return 0;
}

}  // namespace qs::tourny
