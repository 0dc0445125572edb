// The chain code: the one byte that passes from program to program through the launcher. Bits
// 0 to 3 are the request (what the launcher is to do next), bit 4 the other-files flag, which
// the launcher never looks at and only hands on. Every suite program reads its chain code as
// the argument program_main hands it (argv[1]) and ends with one by returning it from its
// program function, or, deep inside a screen loop, through end_with_chain_code.
#pragma once

#include <cstdint>

#include "vocabulary/chain_exit.h"

namespace qs::launcher {

inline constexpr std::uint8_t kRequestMask = 0x0F;
inline constexpr std::uint8_t kOtherFilesFlag = 0x10;

// The requests, as the main panel and the programs set them.
namespace request {
inline constexpr std::uint8_t kMainPanel = 0;
inline constexpr std::uint8_t kAddNewData = 1;
inline constexpr std::uint8_t kSorting = 2;
inline constexpr std::uint8_t kPrinting = 3;
inline constexpr std::uint8_t kWordProcessor = 4;
inline constexpr std::uint8_t kExtractImport = 5;
inline constexpr std::uint8_t kReviewChange = 6;
inline constexpr std::uint8_t kEndSuite = 7;
inline constexpr std::uint8_t kNoMemory = 8;
inline constexpr std::uint8_t kFault = 9;
inline constexpr std::uint8_t kProgramMissing = 10;
}  // namespace request

constexpr std::uint8_t request_of(std::uint8_t chain_code) { return chain_code & kRequestMask; }

// Ends the running program with the chain code: unwinds to its program function, which
// returns the code as the exit status.
[[noreturn]] inline void end_with_chain_code(std::uint8_t code) { throw ChainExit{code}; }

}  // namespace qs::launcher
