# Ninja's automoc step is re-run only when a file it already scanned changes, so a
# Q_OBJECT class in a file newly found by a source glob would never be moc'ed in an
# existing build folder. When a target's source list changes, drop its automoc
# stamp so the next build scans again.
function(ostrel_refresh_automoc target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(list_file ${binary_dir}/CMakeFiles/${target}.automoc-sources)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE ${list_file} "${sources}")
    file(REMOVE ${binary_dir}/${target}_autogen/timestamp)
  endif()
endfunction()
