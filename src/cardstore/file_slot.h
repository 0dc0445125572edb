// The file slot table: the numbered slots through which the card editor, the list operations and
// the line feed switch reach every file they use. A slot holds its file's name (a drive letter and
// colon may lead it), the DOS handle, the buffer reads go into and appends come from, the file
// length and a saved position, and the header-written mark that allows the partial-file rescue.
// Every operation returns an error flag and, when it is set, the DOS code (0xFF: a short write,
// that is a full disk; 39: no room to make or flush a file, said with the same disk-full
// message); a slot number not in the table is code 1.
//
// Slots: 1 HOLDFORM.CFD, 2 TEMPFILE.CFD, 3 PRNPARAM.CFS, 4 TEXTFILE, 5 CARDFILE.CFD, 16 + d the
// MASTER FILE of ZIP digit d (ZIP0000.CFD ... ZIP9090.CFD).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cardstore/card_file.h"
#include "cardstore/new_version.h"
#include "platform/disk.h"
#include "vocabulary/dos_status.h"
#include "platform/machine.h"
#include "ui/store_notices.h"

namespace qs::cardstore {

namespace slot {
inline constexpr int kHolding = 1;
inline constexpr int kTemp = 2;
inline constexpr int kPrinterParameters = 3;
inline constexpr int kTextFile = 4;
inline constexpr int kCardFile = 5;
inline constexpr int kMasterFirst = 16;
inline constexpr int kMasterLast = 25;
inline constexpr int master(int digit) { return kMasterFirst + digit; }
inline constexpr bool is_master(int s) { return s >= kMasterFirst && s <= kMasterLast; }
}  // namespace slot

// The DOS "invalid format" code: the file is not a card file (short header, no "CFD", or a block
// that is damaged: more than 200 cards, or running past the end of the file).
inline constexpr std::uint16_t kNotCardFile = 11;

inline constexpr std::size_t kSlotNameMax = 32;
inline constexpr std::uint32_t kCardFileCapacity = kBlockBytes;  // 32,002
inline constexpr std::uint32_t kTextCapacity = 16000;
inline constexpr std::uint32_t kPrinterParametersCapacity = 195;

enum class SlotState : std::uint8_t { Closed, Opened, Created };

struct FileSlot {
  std::uint8_t number = 0;
  SlotState state = SlotState::Closed;
  bool header_written = false;        // this program wrote the file's header in this run
  std::span<std::uint8_t> buffer;     // starts with the byte count word; data from offset 2
  std::uint32_t capacity = 0;         // the most one read may bring in
  std::uint32_t length = 0;
  std::uint32_t saved_position = 0;
  std::uint8_t attribute = 0x20;      // archive
  FileHandle handle = -1;
  std::string name;                   // at most 32 characters
  std::string default_name;
  bool at_end = false;                // the file position is the end of the file (appends need no seek)
  DosStatus last_close{};             // how the last close went (until the next open or create)

  std::uint16_t byte_count() const;
  void set_byte_count(std::uint16_t b);
};

class FileSlotTable {
 public:
  FileSlotTable(Machine& m, ui::StoreNotices& n);
  ~FileSlotTable();  // closes what is still open
  FileSlotTable(const FileSlotTable&) = delete;
  FileSlotTable& operator=(const FileSlotTable&) = delete;

  // nullptr for a number that is not in the table.
  FileSlot* find(int number);
  FileSlot& at(int number);  // the number must be in the table

  void set_name(int number, std::string_view name);
  // Gives a slot a buffer: `buffer` holds the byte count word first; reads bring in at most
  // `capacity` bytes (never more than the buffer holds after the word).
  void set_buffer(int number, std::span<std::uint8_t> buffer, std::uint32_t capacity);
  void set_buffer(int number, BlockBuffer& block, std::uint32_t capacity = kCardFileCapacity) {
    set_buffer(number, block.raw(), capacity);
  }
  // What returning to the main panel does: slots 2, 4 and 5 get their default names back.
  void restore_default_names();

  // Opens for reading and writing, or for reading alone when that is all this user may.
  DosStatus open(int number);
  DosStatus create(int number);
  DosStatus close(int number);
  // Closes a slot whose file was only read, or one given up while a failure is already being
  // reported (the slot's scratch file goes, or the caller shows the first error): nothing of
  // this run's writing can be lost there, so a failed close is not looked at.
  void close_quietly(int number) { (void)close(number); }
  DosStatus remove(int number);  // by name; closes the slot first if it is open
  // Renames slot a's file to slot b's name; a drive prefix on the new name is dropped.
  DosStatus rename(int a, int b);
  DosStatus flush(int number);  // the file's data reaches the disk

  // A new version of slot `target`'s file is to be written through slot `scratch` (its name's
  // leaf is the scratch name): a read-only target is refused here (new_version.h), otherwise the
  // scratch slot is named beside the target's real file. A scratch name with a drive in front
  // (the overflow diskette) keeps it.
  DosStatus begin_new_version(int scratch, int target, NewVersion& v);
  // Closes the scratch slot and puts the new version in place; on failure (a failed close among
  // them) the scratch file goes and the target stays as it was. No room to finish it shows the
  // disk-full message here.
  DosStatus put_new_version_in_place(int scratch, const NewVersion& v);

  // Reads and checks the header (64 bytes for slot 1); on success the header record (and for
  // slot 1 the holding-file name) takes it. Any failure closes the slot; kNotCardFile when the
  // bytes are not a card file's header.
  DosStatus read_header(int number);
  // Writes the header at the start of the file for target slot `target` (the same slot except
  // for the holding file): kind 'M' for a MASTER FILE slot, else 'S'; the descriptor and reserved
  // bytes from the header record. Sets the header-written mark.
  DosStatus write_header(int number, int target);

  // Reads the next card block into the buffer; the byte count becomes 2 + 160 n, 0 at the end of
  // the file. A block of more than 200 cards or one that runs past the end of the file gives
  // kNotCardFile and the slot stays open; nothing beyond the file's end is ever taken as cards.
  DosStatus read_block(int number);
  // Reads up to the capacity of raw bytes (text files); the byte count is what came.
  DosStatus read_text(int number);
  // Reads up to into.size() bytes at the file position into another buffer (a reader that takes
  // many blocks per call).
  DosStatus read_raw(int number, std::span<std::uint8_t> into, std::size_t& got);
  // Writes the buffer's byte count of bytes after the end of the file. On a short write: "DISK
  // FULL: ROOM TO WRITE ONLY PARTIAL FILE", the file is cut back to where it ended, the cards
  // that fit are written as a last block when this program wrote the header, the slot is closed
  // and the code is 0xFF.
  DosStatus append_block(int number);
  // The same for several whole blocks one after another (each its count and cards), written in
  // one call; on a full disk the blocks that fitted stay, then the cards that fitted of the next.
  DosStatus append_blocks(int number, std::span<std::uint8_t> blocks);
  // Several appends written in one call: `data` holds them one after another and `ends` where
  // each ends. The file ends as the appends one at a time would have left it: when the write does
  // not go whole, the appends that went whole stay and the rest are made again one at a time, so
  // that a full disk cuts the file back to the start of the append that did not fit, with the
  // disk-full message, as append_block does. `done` is the number of appends that went whole.
  DosStatus append_runs(int number, std::span<std::uint8_t> data, std::span<const std::size_t> ends,
                        std::size_t& done);

  // The file's length; the file is then positioned at offset 32, the start of the data area.
  DosStatus file_length(int number, std::uint32_t& length);
  DosStatus position(int number, std::uint32_t offset);
  DosStatus free_space(std::uint32_t& bytes);
  // Puts "X:" in front of the slot's name (the overflow diskette).
  void drive_prefix(int number, char drive);

  Machine& machine() { return m_; }
  ui::StoreNotices& notices() { return n_; }

  // The current header record and holding-file name.
  CardFileHeader header{};
  HoldingName holding_name{};

 private:
  DosStatus write_all(FileSlot& f, std::span<const std::uint8_t> bytes, std::size_t& written);
  DosStatus fail_and_close(FileSlot& f, DosStatus st);
  // Shows the disk-full message when `st` says the disk had no room; gives `st` back.
  DosStatus told_if_full(DosStatus st);
  // Where the next append goes: the known length while the file stands at its end, else the
  // end found by a seek (a failed seek closes the slot).
  DosStatus seek_end(FileSlot& f, std::uint64_t& start);
  DosStatus append_bytes(FileSlot& f, std::span<std::uint8_t> data);

  Machine& m_;
  ui::StoreNotices& n_;
  std::array<FileSlot, 15> slots_;
};

// The master slot's name for ZIP digit d: "ZIP", d, "0", d, "0.CFD".
std::string master_file_name(int digit);

// A slot borrowed for a while: it may be given another buffer or name, and gets back the
// buffer, capacity and name it had when the guard goes, on every way out (an early return or an
// exception included), so that the next user of the slot finds it as it left it.
class BorrowedSlot {
 public:
  BorrowedSlot(FileSlotTable& slots, int number)
      : slots_(slots), number_(number), name_(slots.at(number).name), buffer_(slots.at(number).buffer),
        capacity_(slots.at(number).capacity) {}
  ~BorrowedSlot() {
    FileSlot& f = slots_.at(number_);
    f.name = name_;
    f.buffer = buffer_;
    f.capacity = capacity_;
  }
  BorrowedSlot(const BorrowedSlot&) = delete;
  BorrowedSlot& operator=(const BorrowedSlot&) = delete;

  void set_buffer(std::span<std::uint8_t> buffer, std::uint32_t capacity) { slots_.set_buffer(number_, buffer, capacity); }
  void set_buffer(BlockBuffer& block, std::uint32_t capacity = kCardFileCapacity) {
    slots_.set_buffer(number_, block, capacity);
  }
  void set_name(std::string_view name) { slots_.set_name(number_, name); }

 private:
  FileSlotTable& slots_;
  int number_;
  std::string name_;
  std::span<std::uint8_t> buffer_;
  std::uint32_t capacity_;
};

}  // namespace qs::cardstore
