// The label template database of glabels as a source of label sheets: template files written
// here in its format read as sheets (or are left out), products found by their part numbers, the
// tables of LABELSHT.TXT still first, close names for a name nobody has, and the database read
// only when a name is looked up.
#include "printing/label_templates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "printing/label_sheet.h"
#include "printing/sheet_labels.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::listops {
namespace {

std::string templates(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + body + "</Glabels-templates>\n";
}

TEST(LabelTemplates, TemplatesOfOneGridOfRectanglesAreSheets) {
  struct Case {
    const char* what;
    std::string xml;
    int sheets;  // how many read as sheets
    // The first sheet's name, paper, across x down, and geometry in inches.
    std::string name, paper;
    int across = 0, down = 0;
    double width = 0, height = 0, left = 0, top = 0, column_step = 0, row_step = 0;
  };
  const std::string avery5160 =
      "<Template brand=\"Avery\" part=\"5160\" size=\"US-Letter\" _description=\"Address Labels\">"
      "<Meta category=\"label\"/><Meta category=\"mail\"/>"
      "<Label-rectangle id=\"0\" width=\"2.625in\" height=\"1in\" round=\"0.0625in\">"
      "<Markup-margin size=\"0.0625in\"/>"
      "<Layout nx=\"3\" ny=\"10\" x0=\"0.15625in\" y0=\"0.5in\" dx=\"2.78125in\" dy=\"1in\"/>"
      "</Label-rectangle></Template>\n";
  const Case cases[] = {
      {"inches on Letter", templates(avery5160), 1, "Avery 5160", "letter", 3, 10, 2.625, 1, 0.15625, 0.5, 2.78125, 1},
      {"points (no unit) on A4, an empty origin",
       templates("<Template brand=\"Zweckform\" part=\"3490\" size=\"A4\" _description=\"Copier Labels\">"
                 "<Label-rectangle id=\"0\" width=\"198.425\" height=\"102.047\" round=\"0\">"
                 "<Layout nx=\"3\" ny=\"8\" x0=\"\" y0=\"12.557\" dx=\"198.425\" dy=\"102.047\"/>"
                 "</Label-rectangle></Template>"),
       1, "Zweckform 3490", "a4", 3, 8, 198.425 / 72, 102.047 / 72, 0, 12.557 / 72, 198.425 / 72, 102.047 / 72},
      {"millimetres and a paper of its own",
       templates("<Template brand=\"Acme\" part=\"X 1\" size=\"Other\" width=\"100mm\" height=\"50mm\">"
                 "<Label-rectangle id=\"0\" width=\"90mm\" height=\"40mm\">"
                 "<Layout nx=\"1\" ny=\"1\" x0=\"5mm\" y0=\"5mm\"/></Label-rectangle></Template>"),
       1, "Acme X 1", "custom", 1, 1, 90 / 25.4, 40 / 25.4, 5 / 25.4, 5 / 25.4, 90 / 25.4, 40 / 25.4},
      {"an equivalent part takes its maker's geometry",
       templates("<Template brand=\"Avery\" part=\"5260\" equiv=\"5160\"/>" + avery5160), 2, "Avery 5260", "letter",
       3, 10, 2.625, 1, 0.15625, 0.5, 2.78125, 1},
      {"round labels are no grid of rectangles",
       templates("<Template brand=\"A\" part=\"1\" size=\"A4\"><Label-round id=\"0\" radius=\"20mm\">"
                 "<Layout nx=\"4\" ny=\"6\" x0=\"5mm\" y0=\"5mm\" dx=\"50mm\" dy=\"45mm\"/></Label-round></Template>"),
       0, "", ""},
      {"two layouts on a sheet",
       templates("<Template brand=\"A\" part=\"2\" size=\"A4\"><Label-rectangle id=\"0\" width=\"50mm\" height=\"20mm\">"
                 "<Layout nx=\"2\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"50mm\" dy=\"20mm\"/>"
                 "<Layout nx=\"2\" ny=\"2\" x0=\"0\" y0=\"100mm\" dx=\"50mm\" dy=\"20mm\"/>"
                 "</Label-rectangle></Template>"),
       0, "", ""},
      {"labels off the paper",
       templates("<Template brand=\"A\" part=\"3\" size=\"A4\"><Label-rectangle id=\"0\" width=\"80mm\" height=\"20mm\">"
                 "<Layout nx=\"3\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"80mm\" dy=\"20mm\"/></Label-rectangle></Template>"),
       0, "", ""},
      {"a paper the database does not know",
       templates("<Template brand=\"A\" part=\"4\" size=\"Tabloid\"><Label-rectangle id=\"0\" width=\"1in\" height=\"1in\">"
                 "<Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/></Label-rectangle></Template>"),
       0, "", ""},
      {"an equivalent of a part that is not there", templates("<Template brand=\"A\" part=\"5\" equiv=\"9\"/>"), 0, "",
       ""},
      {"XML that is not well formed", "<Glabels-templates><Template brand=\"A\"", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto sheets = parse_label_templates(c.xml, standard_paper_sizes());
    ASSERT_EQ(static_cast<int>(sheets.size()), c.sheets);
    if (c.sheets == 0) continue;
    const LabelSheet& s = sheets[0].sheet;
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.paper.name, c.paper);
    EXPECT_EQ(s.across, c.across);
    EXPECT_EQ(s.down, c.down);
    const double got[] = {s.width, s.height, s.left, s.top, s.column_step, s.row_step};
    const double want[] = {c.width, c.height, c.left, c.top, c.column_step, c.row_step};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "length " << i;
  }
}

// An entity of the document is never fetched or expanded into a sheet's name.
TEST(LabelTemplates, EntitiesAreNotExpanded) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE t [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n"
      "<Glabels-templates><Template brand=\"A&secret;\" part=\"1\" size=\"A4\">"
      "<Label-rectangle id=\"0\" width=\"1in\" height=\"1in\"><Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>"
      "</Label-rectangle></Template></Glabels-templates>\n";
  for (const LabelTemplate& t : parse_label_templates(xml, standard_paper_sizes()))
    EXPECT_LE(t.brand.size(), 1u) << t.brand;
}

// A database directory of its own: two makers of one part number in different sizes, one whose
// part is theirs alone, a paper-sizes.xml.
struct TemplateDir {
  qs::test::TempDir data;
  qs::test::TempDir db;
  HeadlessMachine m{data.path(), std::string(QUILLSET_SOURCE_DIR) + "/data"};

  TemplateDir() {
    qs::test::write_file(db.file("paper-sizes.xml"),
                         "<Glabels-paper-sizes><Paper-size id=\"A4\" width=\"210mm\" height=\"297mm\"/>"
                         "<Paper-size id=\"US-Letter\" width=\"8.5in\" height=\"11in\"/></Glabels-paper-sizes>");
    auto grid = [](const std::string& brand, const std::string& part, const std::string& w, const char* cat) {
      return "<Template brand=\"" + brand + "\" part=\"" + part + "\" size=\"A4\" _description=\"Labels\">" +
             "<Meta category=\"" + cat + "\"/><Label-rectangle id=\"0\" width=\"" + w +
             "\" height=\"30mm\"><Layout nx=\"2\" ny=\"8\" x0=\"5mm\" y0=\"10mm\" dx=\"100mm\" dy=\"30mm\"/>"
             "</Label-rectangle></Template>\n";
    };
    qs::test::write_file(db.file("one-templates.xml"),
                         templates(grid("Acme", "4711", "90mm", "mail") + grid("Acme", "4712", "95mm", "mail")));
    qs::test::write_file(db.file("two-templates.xml"), templates(grid("Bolt", "4711", "80mm", "label") +
                                                                 grid("Bolt", "88-A", "70mm", "label")));
    m.set_setting(std::string(kLabelTemplatesSetting), db.path());
  }
  SheetLookup look_up(const std::string& name) {
    return look_up_label_sheet(m.disk(), name, m.setting(kLabelTemplatesSetting));
  }
};

TEST(LabelTemplates, AProductIsFoundAsItsMakersWriteIt) {
  TemplateDir t;
  struct Case {
    const char* name;
    const char* sheet;  // "" for none
    std::vector<std::string> close;
  };
  const Case cases[] = {
      {"Acme 4711", "Acme 4711", {}},
      {"acme-4711", "Acme 4711", {}},
      {"  ACME4711 ", "Acme 4711", {}},
      {"bolt 88a", "Bolt 88-A", {}},
      {"88-a", "Bolt 88-A", {}},  // the part alone, which one maker has
      {"4712", "Acme 4712", {}},
      // Two makers' 4711 are different sheets: the name says which.
      {"4711", "", {"Acme 4711", "Bolt 4711"}},
      // Close names, the mail labels first among the equally close.
      {"4721", "", {"Acme 4711", "Acme 4712", "Bolt 4711"}},
      {"zzzz", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SheetLookup r = t.look_up(c.name);
    EXPECT_EQ(r.sheet ? r.sheet->name : "", c.sheet);
    EXPECT_EQ(r.close, c.close);
  }
  // A user's own line in the data directory's LABELSHT.TXT wins over the database.
  qs::test::write_file(t.data.file("LABELSHT.TXT"), "acme-4711 letter 1 1 2in 2in 0 0 2in 2in\n");
  EXPECT_EQ(t.look_up("Acme 4711").sheet->across, 1);
}

TEST(LabelTemplates, TheDatabaseIsReadOnlyWhenANameIsLookedUp) {
  TemplateDir t;
  auto database_reads = [&] {
    int n = 0;
    for (const auto& [name, count] : t.m.disk().faults().reads)
      if (name.find("templates.xml") != std::string::npos) n += count;
    return n;
  };
  // A sheet of the tables: the database is never opened.
  EXPECT_TRUE(t.look_up("letter-3x10").sheet);
  EXPECT_EQ(database_reads(), 0);
  EXPECT_TRUE(t.look_up("Acme 4712").sheet);
  EXPECT_GT(database_reads(), 0);
}

TEST(LabelTemplates, TheMessageNamesTheCloseSheetsMakerByMaker) {
  struct Case {
    const char* name;
    std::vector<std::string> close;
    const char* text;
  };
  const Case cases[] = {
      {"5106", {"Avery 5160", "Avery 5161"}, "NO LABEL SHEET 5106 - DID YOU MEAN AVERY 5160, 5161?"},
      // As many as the message's room takes.
      {"4711", {"Acme 4711", "Bolt 4711", "Acme 4712"}, "NO LABEL SHEET 4711 - DID YOU MEAN ACME 4711, BOLT 4711?"},
      {"a4-3x9", {"a4-3x8"}, "NO LABEL SHEET a4-3x9 - DID YOU MEAN A4-3X8?"},
      {"mine", {}, "NO LABEL SHEET mine IN LABELSHT.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = no_sheet_text(c.name, c.close);
    EXPECT_LE(text.size(), 63u);
    EXPECT_EQ(text, c.text);
  }
}

// The Debian database, where it is installed: the shipped table's sheets named by product are the
// makers' own.
TEST(LabelTemplates, TheInstalledDatabaseKnowsTheCommonSheets) {
  qs::test::TempDir data;
  HeadlessMachine m(data.path(), std::string(QUILLSET_SOURCE_DIR) + "/data");
  LabelTemplateDatabase db;
  db.load_installed(m.disk(), std::nullopt);
  if (db.templates().empty()) GTEST_SKIP() << "glabels-data is not installed";
  EXPECT_GT(db.templates().size(), 1000u);
  const auto find = [&](const char* name) -> const LabelSheet* {
    const auto v = db.named(name);
    return v.empty() ? nullptr : &v.front()->sheet;
  };
  const LabelSheet* a5160 = find("Avery 5160");
  ASSERT_TRUE(a5160);
  // The shipped table's sheets of the makers' numbers are the database's, to the 0.05 mm.
  for (const char* name : {"avery-5160", "avery-5161", "avery-5163", "zweckform-3475"}) {
    SCOPED_TRACE(name);
    const auto shipped = find_label_sheet(m.disk(), name);
    ASSERT_TRUE(shipped);
    const LabelSheet* known = find(name);
    ASSERT_TRUE(known);
    LabelSheet a = *shipped, b = *known;
    EXPECT_NEAR(a.left, b.left, 0.003);
    EXPECT_NEAR(a.top, b.top, 0.003);
    EXPECT_NEAR(a.column_step, b.column_step, 0.003);
    EXPECT_NEAR(a.row_step, b.row_step, 0.003);
    EXPECT_NEAR(a.width, b.width, 0.003);
    EXPECT_NEAR(a.height, b.height, 0.003);
    EXPECT_EQ(a.across, b.across);
    EXPECT_EQ(a.down, b.down);
  }
  EXPECT_TRUE(same_geometry(*find_label_sheet(m.disk(), "letter-3x10"), *a5160));
}

}  // namespace
}  // namespace qs::listops
