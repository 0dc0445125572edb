/*
 * Turns glabels' XML template files into label sheets measured in inches and finds them by maker
 * and part number. Each file is parsed into intermediate records, which either carry their own
 * geometry or name an equivalent part to take it from. Equivalents are filled in once all records
 * are gathered, and then the usable ones are kept. Paper sizes have to be read before the
 * templates, which refer to them by id. Lengths are handled in points while parsing and divided by
 * 72 when stored in a sheet.
 */
#include "printing/label_templates.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>

#include "platform/disk.h"

namespace qs::listops {
namespace {

// A template file larger than this is no template file (the largest shipped is under 100 KiB).
constexpr std::size_t kFileMax = 4 * 1024 * 1024;
// No paper is larger than this (100 inches, in points): the printer's commands count in
// 1/360 inch and the form length in whole inches below 256.
constexpr double kPaperMax = 7200;

// Lets the parsed tree be freed on every early return of the functions that walk it.
struct XmlDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parsed without network, DTD loading or entity substitution, and silently: a terminal program
// must not get libxml2's messages on its screen.
XmlDoc parse_xml(std::string_view text) {
  // The limit also keeps the size within the int that libxml2 takes.
  if (text.size() > kFileMax) return nullptr;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) return nullptr;
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
  // The document does not belong to the context and outlives it. It is null when the text is not
  // well-formed XML, and callers test for that.
  xmlFreeParserCtxt(ctxt);
  return XmlDoc(doc);
}

// Child lists also hold text and comment nodes, so the node type is tested before the name.
bool is(const xmlNode* n, const char* name) {
  return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Copies the value, since xmlGetProp returns memory the caller must free. A missing attribute
// gives nothing while an empty one gives an empty string, a difference read_grid relies on for x0
// and y0.
std::optional<std::string> attr(const xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  if (!v) return std::nullopt;
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

// The casts matter for bytes from 0x80 up, as in UTF-8 text: isspace is undefined for negative
// values.
std::string trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  return s.substr(b);
}

// A length of the template format in points: "2.625in", "70mm", "198.57" (points).
std::optional<double> length_pt(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string s = trimmed(*text);
  double v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  // from_chars also accepts "inf" and "nan", which would slip through later comparisons. Negative
  // values do pass here; the callers check the sign.
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  std::string unit(p, end);
  for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Trimmed again for a blank between number and unit: "70 MM" becomes 70 * 72 / 25.4, about
  // 198.43 points.
  unit = trimmed(unit);
  if (unit.empty() || unit == "pt") return v;
  if (unit == "in") return v * 72;
  if (unit == "mm") return v * 72 / 25.4;
  if (unit == "cm") return v * 72 / 2.54;
  if (unit == "pc") return v * 12;
  return std::nullopt;
}

std::optional<int> count(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string s = trimmed(*text);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number from 1 to 99; "2.0" is refused because parsing stops at the
  // point.
  if (ec != std::errc() || p != s.data() + s.size() || v < 1 || v > 99) return std::nullopt;
  return v;
}

pdf::Paper paper_of(std::string id, double w, double h) {
  // Half a point of tolerance takes in sizes rounded from millimetres: 210 by 297 mm is 595.276 by
  // 841.890 points and becomes the A4 paper, whatever id it came with. Width and height are not
  // exchanged, so a letter sheet on its side stays a paper of its own.
  if (std::abs(w - 612) < 0.5 && std::abs(h - 792) < 0.5) return pdf::letter_paper();
  if (std::abs(w - 595.28) < 0.5 && std::abs(h - 841.89) < 0.5) return pdf::a4_paper();
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return pdf::Paper{id, w, h};
}

// A template as read from its file. One that names an equivalent stays unusable, without geometry,
// until resolve_equivalents finds its base.
struct Parsed {
  LabelTemplate t;
  std::string equiv;  // the part whose geometry this one shares, when it names one
  bool usable = false;
};

// The geometry of a template's one rectangular grid; false when it has another shape.
bool read_grid(const xmlNode* tmpl, LabelSheet& s) {
  const xmlNode* label = nullptr;
  for (const xmlNode* c = tmpl->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const std::string name(reinterpret_cast<const char*>(c->name));
    if (!name.starts_with("Label-")) continue;
    if (label || name != "Label-rectangle") return false;  // another shape, or several labels
    label = c;
  }
  if (!label) return false;
  const xmlNode* layout = nullptr;
  for (const xmlNode* c = label->children; c; c = c->next) {
    if (!is(c, "Layout")) continue;
    if (layout) return false;  // two grids on one sheet
    layout = c;
  }
  if (!layout) return false;
  const auto w = length_pt(attr(label, "width")), h = length_pt(attr(label, "height"));
  const auto nx = count(attr(layout, "nx")), ny = count(attr(layout, "ny"));
  // An empty origin is the sheet's edge (some templates write x0="").
  auto origin = [&](const char* name) {
    // Only an origin that is present but empty counts as zero; a missing one stays without a value
    // and the grid is refused below.
    const auto v = attr(layout, name);
    return v && trimmed(*v).empty() ? std::optional<double>(0.0) : length_pt(v);
  };
  const auto x0 = origin("x0"), y0 = origin("y0");
  auto dx = length_pt(attr(layout, "dx")), dy = length_pt(attr(layout, "dy"));
  if (!w || !h || !nx || !ny || !x0 || !y0 || *w <= 0 || *h <= 0 || *x0 < 0 || *y0 < 0) return false;
  // One column or row needs no step.
  if (!dx && *nx == 1) dx = *w;
  // The step is set to the label's own height, so that the overlap test below passes.
  if (!dy && *ny == 1) dy = *h;
  // The hundredth of a point forgives rounding where label and step are given in different units.
  if (!dx || !dy || *dx < *w - 0.01 || *dy < *h - 0.01) return false;  // overlapping labels are no grid
  // The sheet is written only after every check, so a refused grid leaves it untouched.
  s.across = *nx;
  s.down = *ny;
  s.width = *w / 72;
  s.height = *h / 72;
  s.left = *x0 / 72;
  s.top = *y0 / 72;
  s.column_step = *dx / 72;
  s.row_step = *dy / 72;
  return true;
}

bool read_paper(const xmlNode* tmpl, const PaperSizes& papers, pdf::Paper& paper) {
  const auto size = attr(tmpl, "size");
  if (!size) return false;
  // "Other" means the template gives its own width and height; any other size must be an id in the
  // paper table, or the template is unusable.
  if (*size == "Other") {
    const auto w = length_pt(attr(tmpl, "width")), h = length_pt(attr(tmpl, "height"));
    if (!w || !h || *w <= 0 || *h <= 0 || *w > kPaperMax || *h > kPaperMax) return false;
    paper = paper_of("custom", *w, *h);
    return true;
  }
  const auto it = papers.find(*size);
  if (it == papers.end()) return false;
  paper = it->second;
  return true;
}

// Gives each template that names an equivalent the geometry of that part. Only usable templates
// with a geometry of their own serve as bases, so a chain of equivalents is not followed and the
// result does not depend on the order of records. The map points into the vector, which must not
// grow or shrink meanwhile.
void resolve_equivalents(std::vector<Parsed>& all) {
  std::map<std::string, const Parsed*> by_name;
  for (const Parsed& p : all)
    if (p.usable && p.equiv.empty()) by_name.emplace(folded_sheet_name(p.t.brand + p.t.part), &p);
  for (Parsed& p : all) {
    if (p.equiv.empty()) continue;
    // The base is sought under the same maker: an Avery template with equiv 5160 looks for
    // avery5160.
    const auto it = by_name.find(folded_sheet_name(p.t.brand + p.equiv));
    if (it == by_name.end()) continue;
    const LabelTemplate& base = it->second->t;
    // Saved first, because copying the base's sheet overwrites the name along with the
    // measurements.
    const std::string name = p.t.sheet.name;
    p.t.sheet = base.sheet;
    p.t.sheet.name = name;
    if (p.t.description.empty()) p.t.description = base.description;
    p.t.mail = p.t.mail || base.mail;
    p.usable = true;
  }
}

// XML that cannot be parsed gives an empty list. Templates without brand or part, or with an
// unusable geometry of their own, are counted as skipped here; those with an equivalent are left
// to usable(), so that none is counted twice.
std::vector<Parsed> parse_file(std::string_view xml, const PaperSizes& papers, int* skipped) {
  std::vector<Parsed> out;
  XmlDoc doc = parse_xml(xml);
  if (!doc) return out;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) return out;
  for (const xmlNode* n = root->children; n; n = n->next) {
    if (!is(n, "Template")) continue;
    Parsed p;
    p.t.brand = trimmed(attr(n, "brand").value_or(""));
    p.t.part = trimmed(attr(n, "part").value_or(""));
    if (p.t.brand.empty() || p.t.part.empty()) {
      if (skipped) ++*skipped;
      continue;
    }
    p.t.description = trimmed(attr(n, "_description").value_or(attr(n, "description").value_or("")));
    p.t.sheet.name = p.t.brand + " " + p.t.part;
    for (const xmlNode* c = n->children; c; c = c->next)
      if (is(c, "Meta")) {
        const std::string cat = attr(c, "category").value_or("");
        if (cat == "mail") p.t.mail = true;
      }
    if (auto eq = attr(n, "equiv"); eq && !trimmed(*eq).empty()) {
      p.equiv = trimmed(*eq);
    } else {
      // The paper has to be read first, since sheet_fits_paper measures the grid against it.
      p.usable = read_paper(n, papers, p.t.sheet.paper) && read_grid(n, p.t.sheet) && sheet_fits_paper(p.t.sheet);
      if (!p.usable && skipped) ++*skipped;
    }
    out.push_back(std::move(p));
  }
  return out;
}

// Moves the good templates out, so the records in the list are spent afterwards.
std::vector<LabelTemplate> usable(std::vector<Parsed>& all, int* skipped) {
  std::vector<LabelTemplate> out;
  for (Parsed& p : all) {
    if (p.usable) out.push_back(std::move(p.t));
    else if (!p.equiv.empty() && skipped) ++*skipped;  // its base is no sheet, or not there
  }
  return out;
}

std::optional<std::string> read_file(Disk& disk, const std::string& path) {
  FileHandle h{};
  if (!disk.open(path, OpenMode::Read, h)) return std::nullopt;
  std::string text;
  char buf[65536];
  bool ok = true;
  for (;;) {
    std::size_t got = 0;
    if (!disk.read(h, buf, sizeof buf, got)) {
      ok = false;
      break;
    }
    // A read of zero bytes is the end of the file.
    if (got == 0) break;
    text.append(buf, got);
    // A file that is too long is given up rather than cut, since cut XML would not parse.
    if (text.size() > kFileMax) {
      ok = false;
      break;
    }
  }
  (void)disk.close(h);  // only read
  if (!ok) return std::nullopt;
  return text;
}

}  // namespace

// The key by which names are compared: "Avery 5160", avery-5160 and AVERY5160 all become
// avery5160. It is empty for a name without letters or digits, which callers have to allow for.
std::string folded_sheet_name(std::string_view name) {
  std::string out;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

PaperSizes standard_paper_sizes() { return {{"A4", pdf::a4_paper()}, {"US-Letter", pdf::letter_paper()}}; }

PaperSizes parse_paper_sizes(std::string_view xml) {
  PaperSizes papers = standard_paper_sizes();
  XmlDoc doc = parse_xml(xml);
  if (!doc) return papers;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) return papers;
  for (const xmlNode* n = root->children; n; n = n->next) {
    if (!is(n, "Paper-size")) continue;
    const auto id = attr(n, "id");
    const auto w = length_pt(attr(n, "width")), h = length_pt(attr(n, "height"));
    // An id already present is left alone, so the built-in A4 and US-Letter, and the first of any
    // repeated id, win.
    if (!id || !w || !h || *w <= 0 || *h <= 0 || *w > kPaperMax || *h > kPaperMax || papers.count(*id)) continue;
    papers.emplace(*id, paper_of(*id, *w, *h));
  }
  return papers;
}

std::vector<LabelTemplate> parse_label_templates(std::string_view xml, const PaperSizes& papers, int* skipped) {
  std::vector<Parsed> all = parse_file(xml, papers, skipped);
  resolve_equivalents(all);
  return usable(all, skipped);
}

void LabelTemplateDatabase::load(Disk& disk, const std::string& directory) {
  // Cleared before anything can fail, so an unreadable directory leaves an empty database and not
  // the previous one. Pointers handed out by named() end here.
  templates_.clear();
  directory_ = directory;
  std::vector<std::string> names;
  if (!disk.list_files_in(directory, names)) return;
  PaperSizes papers = standard_paper_sizes();
  if (auto text = read_file(disk, directory + "/paper-sizes.xml")) papers = parse_paper_sizes(*text);
  std::vector<Parsed> all;
  for (const std::string& name : names) {
    if (!name.ends_with("-templates.xml")) continue;
    const auto text = read_file(disk, directory + "/" + name);
    if (!text) continue;
    std::vector<Parsed> file = parse_file(*text, papers, nullptr);
    for (Parsed& p : file) all.push_back(std::move(p));
  }
  // Done once over all files, because a template's base may stand in a different file.
  resolve_equivalents(all);
  templates_ = usable(all, nullptr);
}

void LabelTemplateDatabase::load_installed(Disk& disk, const std::optional<std::string>& setting) {
  // A directory named by the setting is final: the usual places are not tried even if it yields no
  // templates.
  if (setting && !setting->empty()) {
    load(disk, *setting);
    return;
  }
  for (const char* dir : kLabelTemplateDirs) {
    load(disk, dir);
    // The first directory with at least one usable template wins; directories are not merged.
    if (!templates_.empty()) return;
  }
}

std::vector<const LabelTemplate*> LabelTemplateDatabase::named(std::string_view name) const {
  const std::string want = folded_sheet_name(name);
  std::vector<const LabelTemplate*> full, part;
  if (want.empty()) return full;
  for (const LabelTemplate& t : templates_) {
    if (folded_sheet_name(t.brand + t.part) == want) full.push_back(&t);
    else if (folded_sheet_name(t.part) == want) part.push_back(&t);
  }
  // A match on maker and part together outranks part numbers alone. "5160" may thus return several
  // makers' templates, and the caller decides whether they agree. The pointers are into templates_
  // and hold until the next load.
  return full.empty() ? part : full;
}

// Compares what decides where labels land, not names. With a single column or row the step places
// nothing, so a difference there is ignored.
bool same_geometry(const LabelSheet& a, const LabelSheet& b) {
  auto near = [](double x, double y) { return std::abs(x - y) < 0.002; };  // 0.05 mm
  return near(a.paper.width_pt / 72, b.paper.width_pt / 72) && near(a.paper.height_pt / 72, b.paper.height_pt / 72) &&
         a.across == b.across && a.down == b.down && near(a.width, b.width) && near(a.height, b.height) &&
         near(a.left, b.left) && near(a.top, b.top) && (a.across == 1 || near(a.column_step, b.column_step)) &&
         (a.down == 1 || near(a.row_step, b.row_step));
}

}  // namespace qs::listops
