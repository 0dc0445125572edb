// cfdtool sheets: the label sheets listed from the tables and a template database written here,
// the words that narrow the list, a name nobody has answered with the close ones, and the test
// sheet: every cell's number inside its outline, the whole page moved by QUILLSET_PRINT_OFFSET.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cfdtool/commands.h"
#include "cfdtool_fixtures.h"
#include "support/pdf_reading.h"

namespace qs::cfdtool::test {
namespace {

using qs::test::TempDir;

// The settings of one test, taken back at its end.
struct Env {
  explicit Env(const std::string& templates) {
    ::setenv("QUILLSET_LABEL_TEMPLATES", templates.c_str(), 1);
    ::unsetenv("QUILLSET_PRINT_OFFSET");
  }
  ~Env() {
    ::unsetenv("QUILLSET_LABEL_TEMPLATES");
    ::unsetenv("QUILLSET_PRINT_OFFSET");
  }
};

struct Database {
  TempDir data, db;
  Env env{db.path()};
  Database() {
    qs::test::write_file(
        db.file("acme-templates.xml"),
        std::string("<?xml version=\"1.0\"?><Glabels-templates>"
                    "<Template brand=\"Acme\" part=\"4711\" size=\"A4\" _description=\"Address Labels\">"
                    "<Label-rectangle id=\"0\" width=\"90mm\" height=\"30mm\">"
                    "<Layout nx=\"2\" ny=\"8\" x0=\"10mm\" y0=\"20mm\" dx=\"95mm\" dy=\"32mm\"/></Label-rectangle>"
                    "</Template>"
                    "<Template brand=\"Acme\" part=\"22\" size=\"US-Letter\" _description=\"Shipping Labels\">"
                    "<Label-rectangle id=\"0\" width=\"4in\" height=\"2in\">"
                    "<Layout nx=\"2\" ny=\"5\" x0=\"0.16in\" y0=\"0.5in\" dx=\"4.19in\" dy=\"2in\"/></Label-rectangle>"
                    "</Template></Glabels-templates>\n"));
  }
};

TEST(Sheets, TheListHoldsTheTablesAndTheDatabaseAndWordsNarrowIt) {
  Database d;
  CfdRun all = cfd(d.data.path(), {"sheets"});
  ASSERT_EQ(all.code, kExitOk) << all.err;
  EXPECT_NE(all.out.find("LABELSHT.TXT  letter-3x10"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("Acme          4711"), std::string::npos) << all.out;

  CfdRun some = cfd(d.data.path(), {"sheets", "acme", "address"});
  ASSERT_EQ(some.code, kExitOk) << some.err;
  EXPECT_EQ(some.out,
            "MAKER  PART  DESCRIPTION     PAPER     LABELS    LABEL SIZE\n"
            "Acme   4711  Address Labels  A4        2 x 8     90 x 30 mm\n");
  CfdRun letter = cfd(d.data.path(), {"sheets", "acme", "letter"});
  EXPECT_NE(letter.out.find("Acme   22    Shipping Labels  Letter    2 x 5     101.6 x 50.8 mm (4 x 2 in)"),
            std::string::npos)
      << letter.out;

  CfdRun none = cfd(d.data.path(), {"sheets", "nosuch"});
  EXPECT_EQ(none.code, kExitProblem);
  EXPECT_EQ(none.err, "cfdtool: sheets: no sheet matches\n");
}

TEST(Sheets, AnUnknownNameIsAnsweredWithTheCloseOnes) {
  Database d;
  CfdRun r = cfd(d.data.path(), {"sheets", "--test", "4712"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(r.err, "cfdtool: sheets: no label sheet 4712 - did you mean Acme 4711?\n");
  EXPECT_EQ(cfd(d.data.path(), {"sheets", "--test"}).code, kExitUsage);
  EXPECT_EQ(cfd(d.data.path(), {"sheets", "--bogus"}).code, kExitUsage);
}

// Every cell's number stands inside the cell's outline; with an offset every word moves by it.
TEST(Sheets, TheTestSheetNumbersEveryCellAndTakesTheOffset) {
  if (!qs::test::have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
  Database d;
  CfdRun r = cfd(d.data.path(), {"sheets", "--test", "acme-4711", "t.pdf"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "t.pdf: test sheet of Acme 4711\n");
  const qs::test::PdfContents plain = qs::test::read_pdf(d.data.file("t.pdf"));
  ASSERT_EQ(plain.pages.size(), 1u);
  EXPECT_NEAR(plain.pages[0].width, 595.3, 0.5);
  const double mm = 72 / 25.4;
  for (int cell = 0; cell < 16; ++cell) {
    SCOPED_TRACE(cell + 1);
    const double left = (10 + (cell % 2) * 95) * mm, top = (20 + (cell / 2) * 32) * mm;
    const qs::test::PdfWord* w = plain.find(std::to_string(cell + 1));
    ASSERT_TRUE(w);
    EXPECT_GT(w->x_min, left);
    EXPECT_LT(w->x_max, left + 90 * mm);
    EXPECT_GT(w->y_min, top);
    EXPECT_LT(w->y_max, top + 30 * mm);
  }
  ASSERT_TRUE(plain.find("offset"));

  ::setenv("QUILLSET_PRINT_OFFSET", "-1mm,2mm", 1);
  r = cfd(d.data.path(), {"sheets", "--test", "acme-4711", "moved.pdf"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  const qs::test::PdfContents moved = qs::test::read_pdf(d.data.file("moved.pdf"));
  const qs::test::PdfWord *a = plain.find("16"), *b = moved.find("16");
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(b->x_min - a->x_min, -1 * mm, 0.05);
  EXPECT_NEAR(b->y_min - a->y_min, 2 * mm, 0.05);
  EXPECT_TRUE(moved.find("-1mm,2mm"));
  // A named PDF already there is kept unless --force says to replace it.
  r = cfd(d.data.path(), {"sheets", "--test", "acme-4711", "moved.pdf"});
  EXPECT_EQ(r.code, kExitProblem);
  EXPECT_EQ(r.err, "cfdtool: moved.pdf: already exists; nothing written (--force replaces it)\n");
  ::unsetenv("QUILLSET_PRINT_OFFSET");
  r = cfd(d.data.path(), {"sheets", "--test", "acme-4711", "--force", "moved.pdf"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NEAR(qs::test::read_pdf(d.data.file("moved.pdf")).find("16")->x_min, a->x_min, 0.05);

  // Without a name the sheet takes a free one: a file or link already there is left alone.
  qs::test::write_file(d.data.file("sheet-test.pdf"), std::string("mine"));
  r = cfd(d.data.path(), {"sheets", "--test", "acme-4711"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out, "sheet-test-2.pdf: test sheet of Acme 4711\n");
  EXPECT_EQ(qs::test::read_file(d.data.file("sheet-test.pdf")).size(), 4u);
  EXPECT_TRUE(qs::test::read_pdf(d.data.file("sheet-test-2.pdf")).find("16"));

  // An offset that is not one is told, and the sheet printed without it.
  ::setenv("QUILLSET_PRINT_OFFSET", "5,5", 1);
  r = cfd(d.data.path(), {"sheets", "--test", "acme-4711", "bad.pdf"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_NE(r.err.find("QUILLSET_PRINT_OFFSET=5,5 is no offset"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qs::cfdtool::test
