# The SDK as another game adopts it: installs the package into a fresh prefix, builds
# examples/minimal-game against it and runs it. The game exits non-zero when the
# level-end interstitial's callbacks do not arrive.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... [-DGENERATOR=...] -P ExampleGame.cmake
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
step(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/minimal-game -B ${example} -G ${GENERATOR}
     -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
step(${CMAKE_COMMAND} --build ${example})
step(${example}/minimal-game)
