// Where the PDF of a print job goes, as the PDF printer sees it: an output it writes one job's
// PDF to and then commits or abandons, and a spool where it keeps the bytes of a job too large
// to hold in memory until the job has been printed. The machine backends implement them over
// the real system (the terminal's for QUILLSET_PRINTER=pdf:..., cfdtool's batch machine for
// `cfdtool pdf`); this library never opens a file or starts a command itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qs::pdf {

class JobOutput {
 public:
  virtual ~JobOutput() = default;
  // False when the bytes could not be written (disk full, the command gone).
  virtual bool write(const unsigned char* data, std::size_t size) = 0;
  // The job is whole: a file takes its name, a command gets its end of input and is waited
  // for. False when that failed (a command's exit status not 0).
  virtual bool commit() = 0;
  // The job is given up: a scratch file is removed, a command stopped before it prints.
  virtual void abandon() = 0;
  // The name the committed file got ("" for a command).
  virtual std::string committed_name() const { return ""; }
  // Why the output failed, in the system's words ("No space left on device"), or "".
  virtual std::string why() const { return ""; }
};

// The bytes of one job, kept in order.
class JobSpool {
 public:
  virtual ~JobSpool() = default;
  // Empties it for the next job.
  virtual void clear() = 0;
  // Adds bytes at the end; false when they could not be kept.
  virtual bool append(std::span<const std::uint8_t> bytes) = 0;
  // Reads bytes from `offset` on into `into`; how many (0 at the end or when reading failed).
  virtual std::size_t read(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
};

// What the PDF printer is connected to: QUILLSET_PRINTER's file or command.
class JobPort {
 public:
  virtual ~JobPort() = default;
  // A new output for the next job; nothing when it cannot be opened (the directory is missing
  // or read-only, the command cannot be started).
  virtual std::unique_ptr<JobOutput> open_output() = 0;
  // A new, empty spool; nothing when no place can be had for one.
  virtual std::unique_ptr<JobSpool> open_spool() = 0;
};

}  // namespace qs::pdf
