# Runs one command and checks its exit status and output:
#   -DCOMMAND=<program> -DARGS=<arg;arg> [-DEXPECT_EXIT=0] [-DEXPECT_OUTPUT=<regex;regex>]
#   [-DFRESH_DIR=<folder removed first, for a run that must start as a fresh install>]
if(DEFINED FRESH_DIR)
  file(REMOVE_RECURSE "${FRESH_DIR}")
endif()
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
execute_process(COMMAND ${COMMAND} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${rc}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "${COMMAND} exited with ${rc}, not ${EXPECT_EXIT}")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "the output lacks a line matching: ${pattern}")
  endif()
endforeach()
