# cmake -D PROGRAM=pxterm -D DATA=delivered-data -D ROOT=folder -P PrepareTestRoot.cmake
# Makes ROOT afresh as `pxterm --prepare` makes a root folder at 640 x 480 (the
# size of tests/support/PreparedRoot.h), from the delivered data in DATA.
file(REMOVE_RECURSE "${ROOT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "PXTERM_DATA_DIR=${DATA}"
          "${PROGRAM}" --prepare --root "${ROOT}" --size 640x480
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${ROOT}")
  message(FATAL_ERROR "pxterm --prepare failed (${status})")
endif()
