// The card store's notices in a command-line run. Every trouble the store meets also ends its
// work with a result (a stop and its DOS code), and the command words that result on standard
// error itself, once, with the file's name; so the notices add nothing there, there are no
// indicators to show, and no message stands waiting for a key.
#pragma once

#include "ui/store_notices.h"

namespace qs::cfdtool {

class BatchNotices final : public ui::StoreNotices {
 public:
  void disk_full() override {}
  void disk_full_pause() override {}
  void not_card_file(std::string_view) override {}
  void not_written(std::string_view, std::uint16_t) override {}
  void damaged_zip_left_out(int) override {}
  void saving_work() override {}
  void save_incomplete(std::string_view, std::string_view) override {}
  void changes_still_held(std::string_view, std::string_view, bool) override {}
  void holding_target_refused(std::string_view) override {}
  void change_buffer_warning() override {}
  void not_enough_space() override {}
  void work_begins(Work) override {}
  void work_ends(Work) override {}
  // The tool takes its directory's lock itself (directory_lock.h), with its own --wait.
  void files_in_use() override {}
  bool wants_to_leave() override { return false; }
  void files_free() override {}
};

}  // namespace qs::cfdtool
