// Where the PDF of one print job goes. A file output writes the job under a scratch name beside
// its target and, once the PDF is whole, gives it the first free name of FILE.pdf, FILE-2.pdf,
// FILE-3.pdf, ...: an existing file is never overwritten and a half-written PDF never stands
// under a real name. A command output pipes the PDF to a command (`lp`, for any CUPS printer)
// as it is made and waits for the command at the end. The PDF printer opens one per job.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace qs::pdf {

class JobOutput {
 public:
  virtual ~JobOutput() = default;
  // False when the bytes could not be written (disk full, the command gone).
  virtual bool write(const unsigned char* data, std::size_t size) = 0;
  // The job is whole: the file takes its name, the command gets its end of input and is waited
  // for. False when that failed (the command's exit status not 0).
  virtual bool commit() = 0;
  // The job is given up: the scratch file is removed, the command stopped before it prints.
  virtual void abandon() = 0;
  // The name the committed file got ("" for a command).
  virtual std::string committed_name() const { return ""; }
};

// Nothing when the scratch file cannot be created (the directory is missing or read-only).
std::unique_ptr<JobOutput> open_file_output(const std::string& target);
// Nothing when the command cannot be started.
std::unique_ptr<JobOutput> open_command_output(const std::string& command);

// The n-th name (1: the target itself) of a file target: "out.pdf", "out-2.pdf", ...
std::string numbered_name(const std::string& target, int n);

}  // namespace qs::pdf
