/*
 * Splits the command line between a frame writer and the common main, which is handed a callback
 * that runs the show. The writer is made and checked before the show starts, and checked again
 * afterwards, since writing can fail midway.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/frame_writer.h"
#include "platform/program_main.h"
#include "wonders/wonders.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{
      "wonders", "WONDERS: an animated cartoon in seventeen scenes, played from start to end without keys;\nCtrl-C ends it (exit status 130).",
      "\nOptions:\n  --frames DIR  also write every frame shown as a picture, DIR/frame-00001.png and on\n"};
  // --frames DIR is taken out here; everything else goes to the common main.
  std::vector<char*> args;
  const char* frames_dir = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--frames") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "wonders: --frames needs a directory\n");
        return 2;
      }
      // Steps over the directory too; if the option is repeated, the last one wins.
      frames_dir = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  std::unique_ptr<qs::FrameWriter> writer;
  if (frames_dir) {
    writer = std::make_unique<qs::FrameWriter>(frames_dir);
    if (!writer->ok()) {
      std::fprintf(stderr, "wonders: %s\n", writer->error().c_str());
      return 1;
    }
  }
  // The list keeps argv's closing null, which the count leaves out: "wonders --frames out -x"
  // passes on 2 arguments.
  args.push_back(nullptr);
  int status = qs::program_main(static_cast<int>(args.size()) - 1, args.data(), info, [&](qs::Machine& m, std::uint8_t code) {
    if (writer) m.set_frame_sink([&](qs::Machine& machine) { writer->write(machine); });
    return qs::wonders::run_wonders(m, code);
  });
  // A failed write turns only status 0 into 1; another status, such as 130 after Ctrl-C, is kept.
  if (writer && !writer->ok()) {
    std::fprintf(stderr, "wonders: frames stopped after %d: %s\n", writer->frames_written(), writer->error().c_str());
    return status == 0 ? 1 : status;
  }
  return status;
}
