# brenvo_x_test(NAME name SCRIPT file.test.mjs [TIMEOUT s] [ENV "A=1;B=2"])
# A node scenario under its own virtual X server (scripts/with-xvfb) with its own window manager,
# pointer and clipboard, so scenarios may run side by side.
find_program(XVFB Xvfb)
find_program(NODE node)

function(brenvo_x_test)
  cmake_parse_arguments(arg "" "NAME;SCRIPT;TIMEOUT" "ENV" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 180)
  endif()
  add_test(NAME ${arg_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb ${NODE} ${arg_SCRIPT}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set(env "BRENVO_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(arg_ENV)
    list(APPEND env ${arg_ENV})
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES
    TIMEOUT ${arg_TIMEOUT}
    ENVIRONMENT "${env}")
endfunction()
