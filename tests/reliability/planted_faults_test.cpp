// The crash matrix catches a broken writer: each fault planted into a real writer's case (a
// card dropped from its output, two cards swapped, a flush left out, a rename whose directory is
// not flushed) makes the matrix fail, where every run of the broken writer still agrees with the
// others. The product's code is not changed: the faults are planted around it, by rewriting
// what the writer left or through the disk wrapper.
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <functional>

#include "card_image.h"
#include "crash_matrix.h"
#include "figure_total.h"
#include "figures.h"
#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"

namespace qs::reliability {
namespace {

WriterCase writer_named(const std::string& name) {
  for (auto& c : every_writer_case())
    if (c.name == name) return c;
  throw std::runtime_error("no writer case " + name);
}

// The card file `name` rewritten by `change` (on its list of 160-byte cards) after the writer
// has run, through the disk, flushed and put in place as a careful writer would, or with a bare
// rename and no flush of the directory.
enum class Replace { Careful, NoDirectoryFlush };
void rewrite_cards(HeadlessMachine& m, const std::string& name,
                   const std::function<void(std::vector<std::string>&)>& change, Replace how = Replace::Careful) {
  Disk& disk = m.disk();
  std::string dir = disk.current_directory();
  Bytes bytes = test::read_file(dir + "/" + name);
  auto cards = card_image(bytes);
  if (!cards) return;
  change(*cards);
  Bytes out = card_file_image(bytes, *cards);
  FileHandle h = -1;
  if (!disk.create("PLANTED.$$$", h)) return;
  std::size_t written = 0;
  (void)disk.write(h, out.data(), out.size(), written);
  (void)disk.flush(h);
  (void)disk.close(h);
  if (how == Replace::Careful) {
    (void)disk.replace("PLANTED.$$$", name);
  } else {
    ::rename((dir + "/PLANTED.$$$").c_str(), (dir + "/" + name).c_str());
  }
}

// The writer's run, then the fault.
WriterCase planted(WriterCase c, const std::function<void(HeadlessMachine&)>& after,
                   const std::function<bool(DiskOp, const std::string&)>& pass_over = {}) {
  auto run = c.run;
  c.run = [run, after, pass_over](HeadlessMachine& m) {
    m.disk().faults().pass_over = pass_over;
    try {
      run(m);
    } catch (const KeysExhausted&) {
    }
    if (after) after(m);
  };
  c.scratch.push_back("PLANTED.$$$");
  return c;
}

void drop_one(std::vector<std::string>& cards) { cards.erase(cards.begin() + static_cast<long>(cards.size() / 2)); }
void swap_two(std::vector<std::string>& cards) { std::swap(cards[3], cards[cards.size() - 4]); }

struct Plant {
  const char* fault;
  const char* writer;
  std::function<WriterCase(WriterCase)> plant;
  // What the matrix must show.
  std::function<bool(const CrashFigures&)> caught;
  const char* says;  // a text one of its failures holds
};

const Plant kPlants[] = {
    {"a card dropped from the sorted file", "FILE SORTING",
     [](WriterCase c) { return planted(c, [](HeadlessMachine& m) { rewrite_cards(m, "LIST.CFD", drop_one); }); },
     [](const CrashFigures& f) { return f.model.cards_lost > 0; }, "cards lost"},
    {"a card dropped from a MASTER FILE by a save", "ADD NEW DATA",
     [](WriterCase c) { return planted(c, [](HeadlessMachine& m) { rewrite_cards(m, "ZIP3030.CFD", drop_one); }); },
     [](const CrashFigures& f) { return f.model.cards_lost > 0; }, "cards lost"},
    {"two cards of the sorted file swapped", "FILE SORTING",
     [](WriterCase c) { return planted(c, [](HeadlessMachine& m) { rewrite_cards(m, "LIST.CFD", swap_two); }); },
     [](const CrashFigures& f) { return f.model.cards_misplaced > 0; }, "out of order"},
    {"two cards of a combined MASTER FILE swapped", "COMBINE with MASTER FILES",
     [](WriterCase c) { return planted(c, [](HeadlessMachine& m) { rewrite_cards(m, "ZIP5050.CFD", swap_two); }); },
     [](const CrashFigures& f) { return f.model.cards_misplaced > 0; }, "out of order"},
    {"the flush of the sorted file left out", "FILE SORTING",
     [](WriterCase c) {
       return planted(c, {}, [](DiskOp op, const std::string&) { return op == DiskOp::Flush; });
     },
     [](const CrashFigures& f) { return !f.failures.empty(); }, "without a flush of its own"},
    {"the flush of the new MASTER FILES left out", "COMBINE with MASTER FILES",
     [](WriterCase c) {
       return planted(c, {}, [](DiskOp op, const std::string& name) { return op == DiskOp::Flush && name == "TEMPFILE.CFD"; });
     },
     [](const CrashFigures& f) { return !f.failures.empty(); }, "renamed before it was flushed"},
    {"the directory not flushed after a rename", "FILE SORTING",
     [](WriterCase c) {
       return planted(c, [](HeadlessMachine& m) {
         rewrite_cards(m, "LIST.CFD", [](std::vector<std::string>&) {}, Replace::NoDirectoryFlush);
       });
     },
     [](const CrashFigures& f) { return !f.failures.empty(); }, "after"},
};

// How many faults were planted and how many the matrix caught, for the figure.
struct PlantTally {
  int planted = 0;
  int caught = 0;
  PlantTally& operator+=(const PlantTally& o) {
    planted += o.planted;
    caught += o.caught;
    return *this;
  }
};
void print_plants(const PlantTally& t, int) {
  print_figure("planted faults", std::to_string(t.planted) + " faults planted into real writers (cards dropped, cards "
                                 "swapped, flushes left out, a directory not flushed), " +
                                     std::to_string(t.caught) + " made the crash matrix fail");
}
FigureTotal<PlantTally>* const plant_total = FigureTotal<PlantTally>::make(print_plants);

class PlantedFault : public testing::TestWithParam<std::size_t> {};

TEST_P(PlantedFault, MakesTheCrashMatrixFail) {
  const Plant& p = kPlants[GetParam()];
  const WriterCase real = writer_named(p.writer);
  // Every fifth kill point: the faults show at the run to the end and at most kills.
  CrashFigures f = run_crash_matrix(p.plant(real), 5);
  const bool said = std::any_of(f.failures.begin(), f.failures.end(),
                                [&](const std::string& s) { return s.find(p.says) != std::string::npos; });
  EXPECT_TRUE(p.caught(f)) << p.fault;
  EXPECT_TRUE(said) << p.fault << ": no failure says \"" << p.says
                    << "\"; the first: " << (f.failures.empty() ? "none" : f.failures[0]);
  plant_total->add({1, p.caught(f) && said ? 1 : 0});
}

INSTANTIATE_TEST_SUITE_P(IntoRealWriters, PlantedFault, testing::Range<std::size_t>(0, std::size(kPlants)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           std::string n;
                           for (const char* c = kPlants[info.param].fault; *c; ++c)
                             n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return n;
                         });

}  // namespace
}  // namespace qs::reliability
