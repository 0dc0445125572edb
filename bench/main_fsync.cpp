// qs_fsync: flushes files to the disk the way the suite's writers do, for the peer commands of
// bench/run, whose tools (GNU sort, cp, sqlite3's output) leave their files in the page cache. A
// writer of the suite writes its new version beside the target, flushes it, renames it over the
// target and flushes the directory; a peer that writes a file the suite would write gets the same
// steps from this one small process. It also measures the disk's flush latency, shown beside
// the save row.
//
//   qs_fsync FILE...                      fsync each file (or directory)
//   qs_fsync --rename FROM TO [FROM TO]... fsync FROM, rename it to TO, fsync TO's directory
//   qs_fsync --latency N DIR              N times: write 4 KiB at the start of a file in DIR and
//                                         fsync it; prints the median and the slowest in us
//   qs_fsync --version                    starts and ends (the peers' start-up is timed so)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool sync_path(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    std::fprintf(stderr, "qs_fsync: %s: %s\n", path.c_str(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int latency(int n, const std::string& dir) {
  const std::string path = dir + "/qs_fsync.probe";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "qs_fsync: %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  std::vector<char> block(4096, 'x');
  std::vector<double> us;
  for (int i = 0; i < n; ++i) {
    block[0] = static_cast<char>('a' + i % 26);  // each flush has a changed page to write
    const auto start = std::chrono::steady_clock::now();
    if (::pwrite(fd, block.data(), block.size(), 0) != static_cast<ssize_t>(block.size()) || ::fsync(fd) != 0) {
      std::fprintf(stderr, "qs_fsync: %s: %s\n", path.c_str(), std::strerror(errno));
      ::close(fd);
      return 1;
    }
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ::close(fd);
  ::unlink(path.c_str());
  std::sort(us.begin(), us.end());
  std::printf("%.0f %.0f\n", us[us.size() / 2], us.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::puts("qs_fsync (QUILLSET benchmarks)");
    return 0;
  }
  if (args.size() == 3 && args[0] == "--latency") return latency(std::max(1, std::atoi(args[1].c_str())), args[2]);
  if (!args.empty() && args[0] == "--rename") {
    if (args.size() < 3 || args.size() % 2 == 0) {
      std::fputs("qs_fsync: --rename takes pairs FROM TO\n", stderr);
      return 2;
    }
    for (std::size_t i = 1; i < args.size(); i += 2) {
      if (!sync_path(args[i])) return 1;
      if (::rename(args[i].c_str(), args[i + 1].c_str()) != 0) {
        std::fprintf(stderr, "qs_fsync: %s: %s\n", args[i + 1].c_str(), std::strerror(errno));
        return 1;
      }
      if (!sync_path(directory_of(args[i + 1]))) return 1;
    }
    return 0;
  }
  if (args.empty() || args[0].starts_with("--")) {
    std::fputs("Usage: qs_fsync FILE...\n       qs_fsync --rename FROM TO [FROM TO]...\n"
               "       qs_fsync --latency N DIR\n",
               stderr);
    return 2;
  }
  for (const std::string& a : args)
    if (!sync_path(a)) return 1;
  return 0;
}
