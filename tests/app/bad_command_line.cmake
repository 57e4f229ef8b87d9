# Runs the game with bad command lines: each must exit with status 2 before anything starts.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/plain-file "not a folder")
file(WRITE ${WORK}/nan.script "wait-scene MainMenu nan\n")
# One case a line, its arguments separated by "|".
set(cases
  "--frame-dt|nan" "--ad-fill|nan" "--seconds|inf" "--seconds|1e300" "--seconds|nan" "--seconds|-5"
  "--seed|-1" "--seed|18446744073709551616" "--data-dir|${WORK}/plain-file" "--data-dir|"
  "--script|${WORK}" "--script|${WORK}/nan.script")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" argv "${case}")
  string(REPLACE "|" " " shown "${case}")
  execute_process(COMMAND ${AERO} --headless --data-dir ${WORK}/data ${argv}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "aerotrack ${shown}: exit ${rc}, expected 2\n${out}${err}")
  endif()
  message("aerotrack ${shown}: exit 2: ${err}")
endforeach()
