#include "cfdtool/find_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <span>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_file.h"
#include "cardstore/dates.h"
#include "cardstore/parallel_sort.h"
#include "cardstore/file_slot.h"
#include "cfdtool/accent_fold.h"
#include "cfdtool/system_words.h"
#include "platform/batch_machine.h"
#include "cfdtool/card_csv.h"
#include "cfdtool/card_file_scan.h"
#include "cfdtool/card_values.h"
#include "cfdtool/card_vcard.h"
#include "cfdtool/commands.h"
#include "cfdtool/csv.h"
#include "cfdtool/plain_name.h"
#include "cfdtool/text_codec.h"
#include "selection/card_test.h"
#include "selection/selection_engine.h"
#include "ui/screen_unit.h"

namespace qs::cfdtool {

using namespace qs::cardstore;
using listops::SelectionCriteria;
namespace selection = listops::selection;
namespace control_field = listops::control_field;
namespace date_field = listops::date_field;

namespace {

// A range as typed: LOW..HIGH, LOW.. or ..HIGH (an open end), or one VALUE for both ends.
struct RangeText {
  std::string low, high;
};
// The first ".." divides the text: "3..4" gives 3 and 4, "606.." gives 606 and an empty high end,
// and "606" alone gives 606 twice. ".." by itself gives two empty ends, which the callers refuse.
RangeText split_range(const std::string& text) {
  const auto dots = text.find("..");
  if (dots == std::string::npos) return {text, text};
  return {text.substr(0, dots), text.substr(dots + 2)};
}

// Drops the marks people put into numbers, so "(312) 555" becomes 312555. Any other character
// clears ok, which is never set to true here; the caller must start with true.
std::string digits_only(std::string_view s, bool& ok) {
  std::string d;
  for (char c : s) {
    if (c >= '0' && c <= '9') d += c;
    else if (c != '-' && c != ' ' && c != '(' && c != ')') ok = false;
  }
  return d;
}

// A packed ZIP code (9 digits) or telephone number (10) from the leading digits of a bound: a
// low bound is filled up with zeros, a high one with nines, so that --zip 606 is every ZIP code
// that begins with 606.
bool packed_bound(std::string_view typed, std::size_t digits, bool high, listops::PackedNumber& out) {
  bool ok = true;
  std::string d = digits_only(typed, ok);
  if (!ok || d.size() > digits) return false;
  // With 9 digits, "606" becomes 606000000 as a low bound and 606999999 as a high one. An empty
  // bound is filled up entirely, which makes it an open end.
  d.append(digits - d.size(), high ? '9' : '0');
  CardRecord card;
  // The card serves only as a converter: the text functions pack the digits into its ZIP code or
  // telephone field, and the packed bytes are copied out from there.
  if (digits == 9 ? !text_to_zip(d, card) : !text_to_phone(d, card)) return false;
  auto packed = digits == 9 ? card.zip() : card.phone();
  std::copy(packed.begin(), packed.end(), out.begin());
  return true;
}

bool packed_range(const std::string& text, std::size_t digits, listops::PackedNumber& low,
                  listops::PackedNumber& high) {
  RangeText r = split_range(text);
  if (r.low.empty() && r.high.empty()) return false;
  // The bounds are compared after they have been filled up. So 606..60 is accepted, as it runs
  // from 606000000 to 609999999, while 4..3 is refused.
  return packed_bound(r.low, digits, false, low) && packed_bound(r.high, digits, true, high) &&
         listops::compare_packed(low.data(), high.data()) <= 0;
}

bool ref_range(const std::string& text, std::uint16_t& low, std::uint16_t& high) {
  RangeText r = split_range(text);
  if (r.low.empty() && r.high.empty()) return false;
  // The defaults stand for an open end and are overwritten only by an end that was typed: "..50"
  // reads as 0 to 50.
  low = 0;
  high = 9999;
  if (!r.low.empty() && !read_ref_nr(r.low, low)) return false;
  if (!r.high.empty() && !read_ref_nr(r.high, high)) return false;
  return low <= high;
}

bool date_range(const std::string& text, std::uint16_t& low, std::uint16_t& high) {
  RangeText r = split_range(text);
  if (r.low.empty() && r.high.empty()) return false;
  // Here too an end left open keeps its default, and at least one of the two must be given.
  low = 0;
  high = kLastDayNumber;
  // ISO dates, or the card editor's forms; three numbers that read two ways are refused.
  auto read = [](const std::string& text, std::uint16_t& day) {
    const DateRead d = read_date(text, DateOrder::Unknown);
    day = d.day_number;
    return d.result == DateRead::Ok;
  };
  if (!r.low.empty() && !read(r.low, low)) return false;
  if (!r.high.empty() && !read(r.high, high)) return false;
  return low <= high;
}

// Reads a list such as "city,state" into bits, from the table of fields or the table of dates.
// bits is added to and not cleared, so a repeated --field or --date-field widens the choice. An
// unknown word makes it fail, and so does a list that leaves no bit set.
bool named_bits(const std::string& list, std::uint8_t& bits, bool fields) {
  struct Name {
    const char* name;
    std::uint8_t bit;
  };
  // The names stand here in the form plain_name gives them: "last-name" is found as "lastname". A
  // new name has to be entered that way. "all" does not take in the title, so "all,title" is how
  // to search both.
  static const Name kFields[] = {
      {"all", control_field::kAllFields},   {"address", control_field::kAddress}, {"street", control_field::kAddress},
      {"lastname", control_field::kLastName}, {"last", control_field::kLastName},
      {"firstname", control_field::kFirstName}, {"first", control_field::kFirstName},
      {"company", control_field::kCompany}, {"city", control_field::kCity},     {"state", control_field::kState},
      {"comments", control_field::kComments}, {"title", control_field::kTitle}};
  static const Name kDates[] = {{"date1", date_field::kDate1},
                                {"date2", date_field::kDate2},
                                {"update", date_field::kUpdate},
                                {"updated", date_field::kUpdate},
                                {"lastupdate", date_field::kUpdate}};
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = list.find(',', at);
    const std::string word = plain_name(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    // Without a further comma the position goes one past the size, which ends the loop. Empty
    // words, as in "city,,state", are passed over.
    at = comma == std::string::npos ? list.size() + 1 : comma + 1;
    if (word.empty()) continue;
    bool known = false;
    for (const Name& n : fields ? std::span<const Name>(kFields) : std::span<const Name>(kDates)) {
      if (word == n.name) {
        bits |= n.bit;
        known = true;
      }
    }
    if (!known) return false;
  }
  return bits != 0;
}

// A plain function because its address is handed to the engine. The folded card is used for the
// comparison only, so the cards written out keep their accents.
bool folded_card_test(const CardRecord& card, const SelectionCriteria& c) {
  return listops::card_test(fold_card_accents(card), c);
}

}  // namespace

bool parse_find_request(const std::vector<std::string>& args, FindRequest& rq, std::string& error) {
  SelectionCriteria& c = rq.criteria;
  std::uint8_t search = 0, fields = 0, dates = 0;
  bool have_dates = false;
  std::string pattern, search_option;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--") {  // the rest are files, whatever their names look like
      rq.files.insert(rq.files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    std::string option = args[i], value;
    const bool is_option = option.size() > 2 && option.compare(0, 2, "--") == 0;
    const auto eq = option.find('=');
    if (is_option && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    auto take_value = [&]() -> bool {
      if (eq != std::string::npos) return true;
      if (i + 1 >= args.size()) {
        error = option + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    if (option == "--fold") {
      rq.fold = true;
    } else if (option == "--master") {
      rq.master = true;
    } else if (option == "--format") {
      if (!take_value()) return false;
      if (value == "csv") rq.format = FindRequest::Format::Csv;
      else if (value == "vcard") rq.format = FindRequest::Format::VCard;
      else if (value == "line") rq.format = FindRequest::Format::Line;
      else return error = "--format is csv, vcard or line, not '" + value + "'", false;
    } else if (option == "--zip") {
      if (!take_value()) return false;
      if (!packed_range(value, 9, c.low_zip, c.high_zip))
        return error = "--zip takes ZIP codes LOW..HIGH (leading digits, e.g. 606 or 60601-0000), not '" + value + "'",
               false;
    } else if (option == "--phone") {
      if (!take_value()) return false;
      if (!packed_range(value, 10, c.low_phone, c.high_phone))
        return error = "--phone takes telephone numbers LOW..HIGH (leading digits, e.g. 312), not '" + value + "'",
               false;
      c.control |= selection::kPhone;
    } else if (option == "--ref") {
      if (!take_value()) return false;
      if (!ref_range(value, c.low_ref, c.high_ref))
        return error = "--ref takes Reference Nrs LOW..HIGH from 0 to 9999, not '" + value + "'", false;
      c.control |= selection::kRefNr;
    } else if (option == "--date") {
      if (!take_value()) return false;
      if (!date_range(value, c.low_date, c.high_date))
        return error = "--date takes dates LOW..HIGH (YYYY-MM-DD), not '" + value + "'", false;
      c.control |= selection::kDate;
    } else if (option == "--date-field") {
      if (!take_value()) return false;
      if (!named_bits(value, dates, false))
        return error = "--date-field names date1, date2 or update, not '" + value + "'", false;
      have_dates = true;
    } else if (option == "--field") {
      if (!take_value()) return false;
      if (!named_bits(value, fields, true))
        return error = "--field names address, last-name, first-name, company, city, state, comments, title or all, "
                       "not '" + value + "'",
               false;
    } else if (option == "--range" || option == "--wildcard" || option == "--exact" || option == "--approx" ||
               option == "--approximate") {
      if (!take_value()) return false;
      if (search) return error = "one field search at a time (" + search_option + " and " + option + ")", false;
      search_option = option;
      search = option == "--range"      ? selection::kFieldRange
               : option == "--wildcard" ? selection::kWildcard
               : option == "--exact"    ? selection::kExact
                                        : selection::kApproximate;
      pattern = value;
    } else if (is_option || (option.size() > 1 && option[0] == '-')) {
      return error = "unknown option '" + args[i] + "'", false;
    } else {
      rq.files.push_back(option);
    }
  }
  if (have_dates != ((c.control & selection::kDate) != 0))
    return error = have_dates ? "--date-field needs --date" : "--date needs --date-field (date1, date2, update)", false;
  c.dates = dates;
  if (fields && !search) return error = "--field needs a field search (--range, --wildcard, --exact or --approx)", false;
  if (search) {
    const CardTextIn in = utf8_to_card_text(pattern);
    // A pattern is matched as typed: a letter a card cannot hold is not taken for a near one.
    if (in.lacking || in.not_utf8 || !in.near.empty())
      return error = search_option + ": '" + message_text(pattern) + "' holds letters a card cannot hold", false;
    std::string typed = in.text;
    if (typed.size() > listops::kPatternMax)
      return error = search_option + ": a pattern has at most 31 characters", false;
    if (search == selection::kFieldRange && !listops::valid_field_range(typed))
      return error = "--range takes two letters, the second not before the first, e.g. A..C, not '" + pattern + "'",
             false;
    if (rq.fold) fold_accents(typed);
    c.control |= search;
    c.fields = fields ? fields : control_field::kAllFields;
    listops::store_pattern(c, typed);
  }
  if (rq.master && rq.files.size() > 1) return error = "--master takes one directory", false;
  if (!rq.master && rq.files.empty()) return error = "no card file named (or --master [DIR])", false;
  return true;
}

std::string card_line(const CardRecord& card) {
  auto text = [&](CardField f) { return card_text_to_utf8(field_text(card, f)); };
  // Leaves out empty words together with their separator, so a card without a company shows no
  // doubled "; ".
  auto joined = [](std::initializer_list<std::string> words, const char* between) {
    std::string out;
    for (const std::string& w : words) {
      if (w.empty()) continue;
      if (!out.empty()) out += between;
      out += w;
    }
    return out;
  };
  std::string name = joined({text(CardField::Title), text(CardField::FirstName), text(CardField::Middle),
                             text(CardField::LastName)},
                            " ");
  // State and ZIP code are joined by a blank first and then put after the city with a comma. When
  // the city is empty, "IL 60601" stands alone without a leading comma.
  std::string place = joined({text(CardField::City), joined({text(CardField::State), zip_is_zero(card) ? "" : zip_to_text(card)}, " ")}, ", ");
  return joined({name, text(CardField::Company), text(CardField::Street), place,
                 phone_is_zero(card) ? "" : phone_to_text(card)},
                "; ");
}

namespace {

// Whether block `b` of a data area of `data` bytes lies as in the usual layout: a full block
// of 200 cards, or the last block, whole, of 1 to 199 cards. Reads nothing past the data area.
bool usual_block(const std::uint8_t* block, std::uint64_t b, std::uint64_t data) {
  const std::uint64_t left = data - b * kBlockBytes;
  if (left < 2) return false;
  const std::size_t count = get_u16(std::span<const std::uint8_t>(block, 2), 0);
  if (left >= kBlockBytes) return count == static_cast<std::size_t>(kCardsPerBlock);
  return count > 0 && block_size(count) == left;
}

struct FindRun {
  const FindRequest& rq;
  std::ostream& out;
  std::ostream& err;
  const FindReading& reading;
  std::uint64_t found = 0;
  bool problem = false;
  std::uint64_t cards_before = 0;  // the cards of the file read before the engine took over

  std::string shown_now{};  // the file being read, as messages name it

  // Marks the run as failed besides printing, so one bad file makes the exit status 1 even when
  // cards were found elsewhere.
  void report(const std::string& file, const std::string& what) {
    err << "cfdtool: " << file << ": " << what << "\n";
    problem = true;
  }

  // A card found as it is written out.
  std::string text_of(const CardRecord& card) const {
    switch (rq.format) {
      case FindRequest::Format::Csv: return csv_record(card_to_csv_row(card));
      case FindRequest::Format::VCard: return card_to_vcard(card);
      case FindRequest::Format::Line: return card_line(card) + "\n";
    }
    return {};
  }

  void emit(const CardRecord& card) {
    ++found;
    out << text_of(card);
  }

  static std::string damage_text(const CardRecord& card, std::uint64_t number) {
    return "card " + std::to_string(number) + ": " + card_damage_text(card).value_or("damaged") + "; left out";
  }

  // The engine over the MASTER FILES of the machine's directory, or over the card file open in
  // the other-card-file slot. False when it stopped at a file it could not read.
  bool select(FileSlotTable& slots, ui::ScreenUnit& screen, bool other_file) {
    BlockBuffer block, chosen;
    listops::SelectionEngine engine(slots, screen, rq.criteria, block, chosen, other_file, kCardsPerBlock);
    if (rq.fold) engine.set_card_test(&folded_card_test);
    // A damaged card is passed over, as the suite's selection passes over it, and named.
    engine.set_damage_notice([&](const std::string& file, std::uint64_t number, const CardRecord& card) {
      const std::string shown = !shown_now.empty() ? shown_now : master_dir_shown == "." ? file : master_dir_shown + "/" + file;
      report(shown, damage_text(card, cards_before + number));
    });
    do {
      engine.select_next();
      for (int i = 0; i < chosen.card_count(); ++i) emit(chosen.card(i));
    } while (engine.more());
    engine.close();
    return !engine.stopped_by_damage();
  }

  // The cards of the open card file's blocks as they lie in the usual layout, a mapped window
  // at a time, each window cut into pieces tested side by side; the cards found are emitted
  // in card order, the damaged ones named, as the engine would. Gives the first block left to
  // the engine: the first of a window that is not in the usual layout, or where mapping failed.
  std::uint64_t sweep(Machine& m, FileHandle h, std::uint64_t length, const std::string& shown) {
    if (length <= kHeaderSize) return 0;
    const std::uint64_t data = length - kHeaderSize;
    const std::uint64_t blocks = (data + kBlockBytes - 1) / kBlockBytes;
    const std::uint64_t per_window = std::max<std::size_t>(reading.window_blocks, 1);
    const int threads = reading.threads > 0 ? reading.threads : worker_threads(m.processor_count());
    const listops::SelectionEngine::CardTest test = rq.fold ? &folded_card_test : &listops::card_test;
    const SelectionCriteria& criteria = rq.criteria;
    constexpr std::uint64_t kGrain = 64 * 1024;  // where a mapping may start
    for (std::uint64_t b0 = 0; b0 < blocks; b0 += per_window) {
      const std::uint64_t b1 = std::min(blocks, b0 + per_window);
      const std::uint64_t start = kHeaderSize + b0 * kBlockBytes;
      const std::uint64_t end = std::min<std::uint64_t>(length, kHeaderSize + b1 * kBlockBytes);
      const std::uint64_t mapped_at = start / kGrain * kGrain;
      const std::uint8_t* at = nullptr;
      if (!m.disk().map_private(h, mapped_at, static_cast<std::size_t>(end - mapped_at), at)) return b0;
      const std::uint8_t* window = at + (start - mapped_at);
      // A piece of at least 16 blocks unless the threads are asked for.
      const std::uint64_t grain = reading.threads > 0 ? 1 : 16;
      const int pieces =
          static_cast<int>(std::clamp<std::uint64_t>((b1 - b0) / grain, 1, static_cast<std::uint64_t>(threads)));
      // Each piece writes out its own cards found and names its damaged cards, in card order.
      struct Piece {
        std::string out, err;
        std::uint64_t found = 0;
        bool unusual = false;
      };
      std::vector<Piece> done(static_cast<std::size_t>(pieces));
      run_side_by_side(pieces, [&](int p) {
        const std::uint64_t first = b0 + (b1 - b0) * static_cast<std::uint64_t>(p) / static_cast<std::uint64_t>(pieces);
        const std::uint64_t last = b0 + (b1 - b0) * static_cast<std::uint64_t>(p + 1) / static_cast<std::uint64_t>(pieces);
        Piece& mine = done[static_cast<std::size_t>(p)];
        for (std::uint64_t b = first; b < last; ++b) {
          const std::uint8_t* block = window + (b - b0) * kBlockBytes;
          if (!usual_block(block, b, data)) {
            mine.unusual = true;
            return;
          }
          const int count = get_u16(std::span<const std::uint8_t>(block, 2), 0);
          const auto* cards = reinterpret_cast<const CardRecord*>(block + 2);
          for (int i = 0; i < count; ++i) {
            const std::uint64_t index = b * kCardsPerBlock + static_cast<std::uint64_t>(i);
            if (card_content_damage(cards[i]) != CardDamage::None) {
              mine.err += "cfdtool: " + shown + ": " + damage_text(cards[i], index + 1) + "\n";
            } else if (test(cards[i], criteria)) {
              CardRecord card = cards[i];
              card.set_state(CARD_STORED);
              mine.out += text_of(card);
              ++mine.found;
            }
          }
        }
      });
      // A window cut short by another program while it was read is read again by the engine,
      // which finds the file's new end as it is.
      const bool usual = m.disk().map_intact(at, static_cast<std::size_t>(end - mapped_at)) &&
                         std::none_of(done.begin(), done.end(), [](const Piece& p) { return p.unusual; });
      if (usual) {
        for (const Piece& p : done) {
          out << p.out;
          found += p.found;
          if (!p.err.empty()) {
            err << p.err;
            problem = true;
          }
        }
      }
      m.disk().unmap_private(at, static_cast<std::size_t>(end - mapped_at));
      if (!usual) return b0;
    }
    return blocks;
  }

  // Names what is wrong with a file the engine could not read, as cfdtool check would.
  void explain(Disk& disk, const std::string& shown, const std::string& path) {
    // If the scan finds nothing wrong, a general message is given, so that a stopped selection
    // never goes unreported.
    CardFileScan scan = scan_card_file(disk, path);
    report(shown, scan.problem ? *scan.problem : "cannot be read as a card file");
  }

  void master_files(const std::string& shown_dir, const std::string& dir) {
    cards_before = 0;
    BatchMachine m(dir);
    ui::ScreenUnit screen(m);
    FileSlotTable slots(m, screen);
    shown_now.clear();  // the MASTER FILE being read, named by the engine
    master_dir_shown = shown_dir;
    if (select(slots, screen, false)) return;
    // The first MASTER FILE of the range with a fault ended the selection.
    const int first = std::min(rq.criteria.low_zip[0] & 0x0F, 9), last = std::min(rq.criteria.high_zip[0] & 0x0F, 9);
    for (int d = first; d <= last; ++d) {
      const std::string name = master_file_name(d);
      if (!m.disk().exists(dir + "/" + name)) continue;
      CardFileScan scan = scan_card_file(m.disk(), dir + "/" + name);
      if (scan.problem) {
        report(shown_dir == "." ? name : shown_dir + "/" + name, *scan.problem);
        return;
      }
    }
    report(shown_dir, "a MASTER FILE could not be read");
  }

  std::string master_dir_shown{};

  void card_file(const std::string& shown, const std::string& path) {
    shown_now = shown;
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    const std::string leaf = path.substr(slash + 1);
    if (leaf.size() > kSlotNameMax) return report(shown, "the name is longer than the 32 characters a card file's name may have");
    BatchMachine m(dir);
    ui::ScreenUnit screen(m);
    FileSlotTable slots(m, screen);
    slots.set_name(slot::kCardFile, leaf);
    BlockBuffer header_block;
    slots.set_buffer(slot::kCardFile, header_block);
    if (DosStatus st = slots.open(slot::kCardFile); !st) {
      return report(shown, system_words(st));
    }
    // A header that is not a card file's closes the slot.
    if (DosStatus st = slots.read_header(slot::kCardFile); !st) return explain(m.disk(), shown, path);
    if (!reading.one_block_at_a_time) {
      // The blocks in the usual layout are swept; the engine reads on from the first that is not.
      const FileHandle h = slots.at(slot::kCardFile).handle;
      std::uint64_t length = 0, pos = 0;
      if (m.disk().seek(h, 0, SeekFrom::End, length)) {
        const std::uint64_t first = sweep(m, h, length, shown);
        cards_before = first * kCardsPerBlock;
        if (DosStatus st = m.disk().seek(h, static_cast<std::int64_t>(kHeaderSize + first * kBlockBytes), SeekFrom::Start, pos);
            !st) {
          slots.close_quietly(slot::kCardFile);
          return report(shown, system_words(st));
        }
      }
    }
    if (!select(slots, screen, true)) explain(m.disk(), shown, path);
  }
};

}  // namespace

int run_find_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::function<std::string(const std::string&)>& path_of, const FindReading& reading) {
  FindRequest rq;
  std::string error;
  if (!parse_find_request(args, rq, error)) {
    err << "cfdtool: find: " << error << "\nTry 'cfdtool --help' for more information.\n";
    return kExitUsage;
  }
  const std::string master_dir = rq.files.empty() ? "." : rq.files[0];
  std::error_code ec;
  if (rq.master && !std::filesystem::is_directory(path_of(master_dir), ec)) {
    err << "cfdtool: find: --master: '" << master_dir << "' is not a directory\nTry 'cfdtool --help' for more information.\n";
    return kExitUsage;
  }
  // A file named that cannot be opened fails the run before anything is written, the CSV
  // header row included.
  bool openable = true;
  for (const std::string& f : rq.master ? std::vector<std::string>{} : rq.files) {
    const std::string path = path_of(f);
    if (f == "-" || path.empty()) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
      continue;
    }
    err << "cfdtool: " << f << ": " << std::strerror(errno) << "\n";
    openable = false;
  }
  if (!openable) return kExitProblem;
  FindRun run{rq, out, err, reading};
  if (rq.format == FindRequest::Format::Csv) out << csv_lead();
  if (rq.master) {
    run.master_files(master_dir, path_of(master_dir));
  } else {
    for (const std::string& f : rq.files) {
      const std::string shown = f == "-" ? "stdin" : f;
      const std::string path = path_of(f);
      if (path.empty()) run.report(shown, "cannot be copied into a temporary file to be read");
      else run.card_file(shown, path);
    }
  }
  out.flush();
  return run.found > 0 && !run.problem ? kExitOk : kExitProblem;
}

}  // namespace qs::cfdtool
