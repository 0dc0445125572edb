// The card store's notices written down in the order they came, for tests of the store that
// look at what it says rather than at a screen.
#pragma once

#include <string>
#include <vector>

#include "ui/store_notices.h"

namespace qs::test {

class RecordingNotices final : public ui::StoreNotices {
 public:
  std::vector<std::string> said;
  // What wants_to_leave() answers: true is the user pressing ESC during the data lock's wait.
  bool leave = true;

  void disk_full() override { said.push_back("disk full"); }
  void disk_full_pause() override { said.push_back("disk full pause"); }
  void not_card_file(std::string_view name) override { said.push_back("not a card file: " + std::string(name)); }
  void not_written(std::string_view name, std::uint16_t code) override {
    said.push_back("not written: " + std::string(name) + " " + std::to_string(code));
  }
  void damaged_zip_left_out(int count) override { said.push_back("damaged ZIP left out: " + std::to_string(count)); }
  void saving_work() override { said.push_back("saving work"); }
  void save_incomplete(std::string_view why, std::string_view held) override {
    said.push_back("save incomplete: " + std::string(why) + " in " + std::string(held));
  }
  void changes_still_held(std::string_view held, std::string_view unreadable, bool) override {
    said.push_back("changes still held: " + std::string(held) + ", " + std::string(unreadable));
  }
  void holding_target_refused(std::string_view held) override { said.push_back("target refused: " + std::string(held)); }
  void change_buffer_warning() override { said.push_back("change buffer warning"); }
  void not_enough_space() override { said.push_back("not enough space"); }
  void work_begins(Work w) override { said.push_back(w == Work::Wait ? "wait begins" : "busy begins"); }
  void work_ends(Work w) override { said.push_back(w == Work::Wait ? "wait ends" : "busy ends"); }
  void files_in_use() override { said.push_back("files in use"); }
  bool wants_to_leave() override {
    said.push_back("asked to leave");
    return leave;
  }
  void files_free() override { said.push_back("files free"); }
};

}  // namespace qs::test
