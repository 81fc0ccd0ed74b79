# One CTest entry per test class, named <executable>.<Class>, so that a failure
# names its class and CTest can run the classes in parallel. The class list comes
# from the executable itself (`-list-classes`), written after each link; CTest
# reads it through a generated include file when it starts.
#
# ostrel_add_class_tests(<target> [RUN_SERIAL] [ENVIRONMENT <VAR=value>...]
#                        [EXCLUDE <Class>...])
#   RUN_SERIAL   every class runs alone
#   EXCLUDE      classes that get an entry of their own elsewhere
# A class that needs a missing service exits with 77 and is reported as skipped.
set(OSTREL_LIST_TEST_CLASSES ${CMAKE_CURRENT_LIST_DIR}/ListTestClasses.cmake)

function(ostrel_add_class_tests target)
  cmake_parse_arguments(arg "RUN_SERIAL" "" "ENVIRONMENT;EXCLUDE" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.classes)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.ctest.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${list_file}
            -P ${OSTREL_LIST_TEST_CLASSES}
    VERBATIM)
  set(properties "SKIP_RETURN_CODE 77 LABELS ${target}")
  if(arg_RUN_SERIAL)
    string(APPEND properties " RUN_SERIAL TRUE")
  endif()
  file(GENERATE OUTPUT ${include_file} CONTENT "\
set(excluded \"${arg_EXCLUDE}\")
if(EXISTS \"${list_file}\")
  file(STRINGS \"${list_file}\" classes)
  foreach(class IN LISTS classes)
    list(FIND excluded \"\${class}\" at)
    if(at GREATER -1)
      continue()
    endif()
    add_test(\"${target}.\${class}\" \"$<TARGET_FILE:${target}>\" -class \"\${class}\")
    set_tests_properties(\"${target}.\${class}\" PROPERTIES ${properties}
      ENVIRONMENT \"${arg_ENVIRONMENT}\")
  endforeach()
else()
  # Not built yet: an entry that fails and says so.
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
