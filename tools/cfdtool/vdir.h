// Cards as a vdir, the directory of one vCard a file that vdirsyncer syncs with a CardDAV
// server and khard reads: each card in UID.vcf under its card UID (card_vcard.h), so the same
// card keeps its file from run to run.
//
// Writing: a file whose bytes are already those of its card, or that still reads as exactly its
// card (another client added an e-mail address or a birthday, which a card cannot hold), is not
// touched (vdirsyncer then has nothing to send, and nothing another client added is lost); a
// new or changed one is written to a hidden scratch name created
// exclusively and without following links, flushed and renamed over the old in one step (a link
// planted under the name is replaced, never followed). Cards no longer there lose their files,
// but only files of the form this tool writes (quillset-<32 hex digits>.vcf, regular files):
// a contact another program put in the directory stays, and so does anything else. Such a
// contact that is the same card as one of the list (the duplicate test) stands for it: that
// card is not written beside it (the address book would have it twice), and a file of ours for
// it goes. When a card file could not be read whole, or no card was read, nothing is removed.
//
// Reading: the directory's .vcf files (regular files, in name order), each read as vcard in
// reads a file, warnings beginning with the file's name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cardstore/card_record.h"
#include "cfdtool/card_csv.h"
#include "cfdtool/card_vcard.h"

namespace qs::cfdtool {

struct VdirWrite {
  std::uint64_t written = 0, unchanged = 0, removed = 0;
  std::vector<std::string> warnings;  // a card met twice, a file of ours that is not a regular file
  std::string error;                  // the first failure; the files before it are written
};

// `allow_removal`: every card to be there was read (no damaged card file).
VdirWrite write_vdir(const std::string& dir, const std::vector<cardstore::CardRecord>& cards, VcardVersion version,
                     bool allow_removal);

struct VdirRead {
  std::vector<std::string> warnings;
  std::string error;
  std::uint64_t files = 0;
};

// Each card read, in file order; false from `card` stops the reading (with no error of its own).
VdirRead read_vdir(const std::string& dir, const ImportOptions& options,
                   const std::function<bool(const cardstore::CardRecord&)>& card);

}  // namespace qs::cfdtool
