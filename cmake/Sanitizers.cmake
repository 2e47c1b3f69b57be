# Sanitizer and fuzzer builds (scripts/sanitize), clang only.
#
#   WATERTREE_SANITIZE=address  AddressSanitizer, UndefinedBehaviorSanitizer and the leak
#                               checker; every finding stops the run (-fno-sanitize-recover)
#   WATERTREE_SANITIZE=thread   ThreadSanitizer
#   WATERTREE_FUZZ=ON           the libFuzzer targets under fuzz/: every library is compiled
#                               with the coverage libFuzzer steers by (fuzzer-no-link), only
#                               the fuzz executables link libFuzzer itself
set(WATERTREE_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE WATERTREE_SANITIZE PROPERTY STRINGS "" address thread)
option(WATERTREE_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(WATERTREE_SANITIZE OR WATERTREE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The sanitizer and fuzzer builds need clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fno-omit-frame-pointer -fno-optimize-sibling-calls)
endif()

if(WATERTREE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(WATERTREE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
elseif(WATERTREE_SANITIZE)
  message(FATAL_ERROR "WATERTREE_SANITIZE is address, thread or empty, not ${WATERTREE_SANITIZE}")
endif()

if(WATERTREE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
