# Fails when any object file of the archive needs code at start-up: a dynamic
# initialiser function or an initialiser section.
execute_process(COMMAND ${NM} -A ${ARCHIVE} OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_rc)
execute_process(COMMAND ${OBJDUMP} -h ${ARCHIVE} OUTPUT_VARIABLE sections RESULT_VARIABLE objdump_rc)
if(NOT nm_rc EQUAL 0 OR NOT objdump_rc EQUAL 0)
  message(FATAL_ERROR "could not read ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[^\n]*_GLOBAL__sub_I_[^\n]*" initialisers "${symbols}")
string(REGEX MATCHALL "[^\n]*\\.(init_array|ctors)[^\n]*" init_sections "${sections}")
if(initialisers OR init_sections)
  string(REPLACE ";" "\n" found "${initialisers};${init_sections}")
  message(FATAL_ERROR "start-up code in the component:\n${found}")
endif()
message(STATUS "no static constructors in ${ARCHIVE}")
