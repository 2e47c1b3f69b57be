# The SDK as another game adopts it: installs the package into a fresh prefix, builds an
# example game against it and runs it: examples/minimal-game (on the engine), or with
# -DEXAMPLE=own-loop examples/own-loop (a loop of its own). Each exits non-zero when a
# callback it waits for does not arrive.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... [-DEXAMPLE=...] [-DGENERATOR=...] -P ExampleGame.cmake
if(NOT EXAMPLE)
  set(EXAMPLE minimal-game)
endif()
set(prefix ${WORK_DIR}/prefix)
set(example ${WORK_DIR}/build)
file(REMOVE_RECURSE ${prefix} ${example})

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${rc}): ${command}")
  endif()
endfunction()

step(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
step(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/${EXAMPLE} -B ${example} -G ${GENERATOR}
     -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
step(${CMAKE_COMMAND} --build ${example})
step(${example}/${EXAMPLE})
