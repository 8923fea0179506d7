# gen_firm's command line: --help prints the usage, and an option or a bad count is refused
# with the usage, no firm written under any name.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${GEN_FIRM}" --help WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "usage: gen_firm FILE")
  message(FATAL_ERROR "gen_firm --help: exit ${code}\n${out}${err}")
endif()

foreach(args "--bogus" "-h;x" "firm.db;many" "firm.db;0" "")
  execute_process(COMMAND "${GEN_FIRM}" ${args} WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 2 OR NOT err MATCHES "usage: gen_firm FILE")
    message(FATAL_ERROR "gen_firm ${args}: exit ${code}\n${out}${err}")
  endif()
endforeach()

file(GLOB left RELATIVE "${WORK_DIR}" "${WORK_DIR}/*" "${WORK_DIR}/.*")
if(left)
  message(FATAL_ERROR "gen_firm wrote files it was not asked for: ${left}")
endif()
