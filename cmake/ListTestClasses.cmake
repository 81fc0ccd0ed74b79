# Writes the test classes of a test executable (EXE) to OUT, one a line.
execute_process(COMMAND ${EXE} -list-classes
  OUTPUT_VARIABLE classes RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR classes STREQUAL "")
  message(FATAL_ERROR "${EXE} -list-classes gave no classes (${result})")
endif()
file(WRITE ${OUT} ${classes})
