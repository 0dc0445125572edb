# Helpers shared by every subsystem's CMakeLists.txt.

set(QUILLSET_WARNINGS -Wall -Wextra)
if(QUILLSET_WERROR)
  list(APPEND QUILLSET_WARNINGS -Werror)
endif()
# GCC 12 raises -Wrestrict inside libstdc++'s basic_string when it inlines
# `"text" + std::string(...)` or `s = "x"` at -O2 and -O3 (GCC bugs 105651 and 105329, mended in
# GCC 13): the overlap it reports is within the string's own storage and cannot happen. The
# pattern is common and sound, so the warning is off for GCC 12 alone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND QUILLSET_WARNINGS -Wno-restrict)
endif()

if(QUILLSET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# qs_library(NAME DEPS...): a static library of every .cpp in the calling folder except main_*.cpp.
function(qs_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${QUILLSET_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# qs_program(EXE SOURCE DEPS...): one of the suite's executables.
function(qs_program exe source)
  add_executable(${exe} ${source})
  target_compile_options(${exe} PRIVATE ${QUILLSET_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${ARGN})
  install(TARGETS ${exe} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY QUILLSET_PROGRAMS ${exe})
endfunction()

# qs_test(NAME DEPS...): one GoogleTest executable from every .cpp in the calling folder.
function(qs_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QUILLSET_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} qs_testsupport GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUILLSET_BIN_DIR="${QUILLSET_PROGRAM_DIR}"
    QUILLSET_TEST_BIN_DIR="${QUILLSET_TEST_PROGRAM_DIR}"
    QUILLSET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The folder's tier (QS_TEST_TIER, tests/CMakeLists.txt); the real binaries in tmux, the
  # suites named ...Terminal, are the terminal tier wherever they live.
  set(tier ${QS_TEST_TIER})
  qs_tier_cost(${tier} cost)
  qs_tier_cost(terminal terminal_cost)
  if(tier STREQUAL "e2e")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QUILLSET_SYSDIR=${PROJECT_SOURCE_DIR}/data" LABELS ${tier} COST ${cost})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*Terminal.*"
      PROPERTIES ENVIRONMENT "QUILLSET_SYSDIR=${PROJECT_SOURCE_DIR}/data" LABELS ${tier} COST ${cost})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "*Terminal.*"
      PROPERTIES ENVIRONMENT "QUILLSET_SYSDIR=${PROJECT_SOURCE_DIR}/data" LABELS terminal COST ${terminal_cost})
  endif()
endfunction()

# qs_tier_cost(TIER VAR): the COST ctest starts a tier's tests by, where it has no times of its
# own yet (a fresh build tree): the long tiers first (the reliability harnesses, the suite end to
# end, the real binaries in tmux), so that the last tests to end are short ones.
function(qs_tier_cost tier var)
  if(tier STREQUAL "reliability")
    set(${var} 30 PARENT_SCOPE)
  elseif(tier STREQUAL "e2e" OR tier STREQUAL "terminal")
    set(${var} 20 PARENT_SCOPE)
  elseif(tier STREQUAL "packaging")
    set(${var} 2 PARENT_SCOPE)
  else()
    set(${var} 0 PARENT_SCOPE)
  endif()
endfunction()

# qs_label_tests([TIER]): gives the tests add_test made in the calling folder so far, and not
# labelled yet, the folder's tier (or TIER).
function(qs_label_tests)
  set(tier ${QS_TEST_TIER})
  if(ARGC GREATER 0)
    set(tier ${ARGV0})
  endif()
  qs_tier_cost(${tier} cost)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS tests)
    get_test_property(${t} LABELS labels)
    if(NOT labels)
      set_tests_properties(${t} PROPERTIES LABELS ${tier} COST ${cost})
    endif()
  endforeach()
endfunction()
