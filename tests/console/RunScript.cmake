# Runs one console script and checks the run:
#   -DCONSOLE=<mivo-console> -DSCRIPT=<file> [-DEXPECT_EXIT=0] [-DEXPECT_OUTPUT=<regex;regex>]
#   [-DFORBID=<text;text>]
# The transcript is printed, so a failing test shows it (ctest --output-on-failure).
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
execute_process(COMMAND ${CONSOLE} ${SCRIPT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${rc}" STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "mivo-console ${SCRIPT} exited with ${rc}, not ${EXPECT_EXIT}")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "the transcript lacks a line matching: ${pattern}")
  endif()
endforeach()
foreach(text IN LISTS FORBID)
  string(FIND "${out}${err}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the transcript shows what it must not: ${text}")
  endif()
endforeach()
