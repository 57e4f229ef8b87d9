# Installs the game into a scratch prefix and runs it from elsewhere: it finds its own content.
# A copy of the bare executable with no content beside it must not read the source folder.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
foreach(f bin/aerotrack bin/aerotrack-rooms share/aerotrack/content/build.json share/applications/aerotrack.desktop
          share/icons/hicolor/256x256/apps/aerotrack.png)
  if(NOT EXISTS ${WORK}/prefix/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND ${WORK}/prefix/bin/aerotrack --headless --data-dir ${WORK}/data --seconds 1
                WORKING_DIRECTORY / RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Ran 1 s headless; scene [A-Za-z]+")
  message(FATAL_ERROR "the installed game did not run (exit ${rc}):\n${out}${err}")
endif()
message("installed game: ${out}")

# A hard link is the same executable under another path (and needs no room of its own).
file(MAKE_DIRECTORY ${WORK}/lonely)
file(CREATE_LINK ${WORK}/prefix/bin/aerotrack ${WORK}/lonely/aerotrack COPY_ON_ERROR)
execute_process(COMMAND ${WORK}/lonely/aerotrack --headless --data-dir ${WORK}/data2 --seconds 1
                WORKING_DIRECTORY / RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(EXISTS ${INSTALLED_CONTENT}/build.json)
  message("a game is installed on this machine (${INSTALLED_CONTENT}); the lonely copy may use it")
elseif(NOT rc EQUAL 1 OR NOT err MATCHES "no content folder found")
  message(FATAL_ERROR "a lonely copy of the game should find no content (exit ${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
