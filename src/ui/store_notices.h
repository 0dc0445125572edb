// What the card store has to say while it works: a full disk, a file that is not a card file, a
// file not written, a save that stopped early, the holding file's troubles, too little room for
// a sort, the wait and busy indicators, and the wait for the data lock of a directory another
// program holds. The store shows nothing itself; whoever runs it says these things its own way:
// the screen unit in the suite's programs (the help lines, as the programs always showed them),
// the command-line tool (whose results already say it all), a test's recorder.
#pragma once

#include <cstdint>
#include <string_view>

namespace qs::ui {

class StoreNotices {
 public:
  enum class Work : std::uint8_t { Wait, Busy };

  virtual ~StoreNotices() = default;

  virtual void disk_full() = 0;
  // The full disk's message stands a while (about eight seconds, or until a key).
  virtual void disk_full_pause() = 0;
  virtual void not_card_file(std::string_view name) = 0;
  virtual void not_written(std::string_view name, std::uint16_t code) = 0;
  virtual void damaged_zip_left_out(int count) = 0;
  virtual void saving_work() = 0;
  virtual void save_incomplete(std::string_view why, std::string_view held) = 0;
  virtual void changes_still_held(std::string_view held, std::string_view unreadable, bool waits) = 0;
  virtual void holding_target_refused(std::string_view held) = 0;
  virtual void change_buffer_warning() = 0;
  // Too little room to sort the file: the user is told and the work is given up.
  virtual void not_enough_space() = 0;

  virtual void work_begins(Work w) = 0;
  virtual void work_ends(Work w) = 0;

  // The data lock: another program holds the directory's files. files_in_use() says so,
  // wants_to_leave() is asked between tries (true: the user gives up), files_free() ends it.
  virtual void files_in_use() = 0;
  virtual bool wants_to_leave() = 0;
  virtual void files_free() = 0;
};

// An indicator standing while a piece of work goes on, taken down on every way out.
class WorkScope {
 public:
  WorkScope(StoreNotices& n, StoreNotices::Work w) : n_(n), w_(w) { n_.work_begins(w_); }
  ~WorkScope() { n_.work_ends(w_); }
  WorkScope(const WorkScope&) = delete;
  WorkScope& operator=(const WorkScope&) = delete;

 private:
  StoreNotices& n_;
  StoreNotices::Work w_;
};

}  // namespace qs::ui
