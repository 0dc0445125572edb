// Cards turned into text (CSV records, vCards) in batches of a few thousand, each batch cut into
// pieces that are formatted side by side on the machine's cores and then written out in order,
// so that dump and vcard out keep pace with the disk while their memory stays a few megabytes
// whatever the file's size. Used by cfdtool dump and vcard out.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cardstore/card_record.h"

namespace qs::cfdtool {

class CardTextBatches {
 public:
  // `append` adds one card's text to a string; it is called from several threads at once.
  using Append = std::function<void(const cardstore::CardRecord& card, std::string& text)>;
  // `threads`: how many to format side by side (the machine's cores, see worker_threads).
  CardTextBatches(std::ostream& out, Append append, int threads);
  ~CardTextBatches();
  CardTextBatches(const CardTextBatches&) = delete;
  CardTextBatches& operator=(const CardTextBatches&) = delete;

  void add(const cardstore::CardRecord& card);
  // Writes what is still gathered.
  void flush();

 private:
  std::ostream& out_;
  Append append_;
  int threads_;
  std::vector<cardstore::CardRecord> batch_;
  std::vector<std::string> texts_;
};

}  // namespace qs::cfdtool
