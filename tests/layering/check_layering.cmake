# The layering of the tree, checked over every include line of engine/ and game/.
#
#   cmake -DSOURCE=<repo> -P check_layering.cmake
#
# A file may include its own folder's headers and those of folders on lower layers. Folders on
# one layer stand side by side and never include each other, unless they share a unit name (the
# third word). Every folder below engine/ and game/ must be in a table; a new one is placed here
# (and in docs/ARCHITECTURE.md) before it builds.
#
# engine/ (the bottom is core; the window layer is the top):
#   0  core                                objects, transforms, components, scenes, time, meshes
#   1  physics render audio ui net         the models on core (no model knows another)
#   2  vehicles track effects platform     built on the models
#   3  render/gl                           GPU drawing of the render and ui models
#   4  window                              the platform window: SDL window, audio device, input, ad overlay
#   files directly in engine/ (the type registry of the whole engine) may include every folder.
#
# game/ (never includes apps/ or tests/; reads engine layers 0-2 only, never GL or the window):
#   0  foundation ads                      the shared level flow, one unit (the flow shows the banner
#                                          and pays through the ad caller, which counts foundation's points)
#   1  presentation frontend
#   2  multiplayer                         (the lobby returns to the main menu)
#   3  modes/stunt modes/race modes/bike modes/derby   one mode never includes another
#   files directly in game/ (the type registry of the whole game) may include every folder.
#
# engine/ never includes game/, apps/ or tests/.

set(ENGINE_LAYERS
  "0 core"
  "1 physics" "1 render" "1 audio" "1 ui" "1 net"
  "2 vehicles" "2 track" "2 effects" "2 platform"
  "3 render/gl"
  "4 window")
set(GAME_LAYERS
  "0 foundation shared" "0 ads shared"
  "1 presentation" "1 frontend"
  "2 multiplayer"
  "3 modes/stunt" "3 modes/race" "3 modes/bike" "3 modes/derby")
set(GAME_READS_ENGINE_UP_TO 2)
set(ROOT_LAYER 99)

if(NOT SOURCE)
  message(FATAL_ERROR "give the repository as -DSOURCE=DIR")
endif()

# Finds the layer, the unit and the folder of a path below a top folder (its longest match).
function(place top path table out_layer out_unit out_folder)
  get_filename_component(dir "${path}" DIRECTORY)
  if(dir STREQUAL "")
    set(${out_layer} ${ROOT_LAYER} PARENT_SCOPE)
    set(${out_unit} "(${top} root)" PARENT_SCOPE)
    set(${out_folder} "(${top} root)" PARENT_SCOPE)
    return()
  endif()
  set(best "")
  foreach(entry IN LISTS ${table})
    string(REPLACE " " ";" parts "${entry}")
    list(GET parts 1 folder)
    if(dir STREQUAL folder OR dir MATCHES "^${folder}/")
      string(LENGTH "${folder}" len)
      if(best STREQUAL "" OR len GREATER bestLen)
        set(best "${entry}")
        set(bestLen ${len})
      endif()
    endif()
  endforeach()
  if(best STREQUAL "")
    set(${out_layer} "" PARENT_SCOPE)
    set(${out_unit} "" PARENT_SCOPE)
    set(${out_folder} "${dir}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE " " ";" parts "${best}")
  list(GET parts 0 layer)
  list(GET parts 1 folder)
  list(LENGTH parts n)
  set(unit "${folder}")
  if(n GREATER 2)
    list(GET parts 2 unit)
  endif()
  set(${out_layer} ${layer} PARENT_SCOPE)
  set(${out_unit} "${unit}" PARENT_SCOPE)
  set(${out_folder} "${folder}" PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)
foreach(top engine game)
  string(TOUPPER "${top}_LAYERS" table)
  file(GLOB_RECURSE files RELATIVE "${SOURCE}/${top}" "${SOURCE}/${top}/*.h" "${SOURCE}/${top}/*.cpp")
  list(SORT files)
  foreach(rel IN LISTS files)
    math(EXPR checked "${checked} + 1")
    place(${top} "${rel}" ${table} layer unit folder)
    if(layer STREQUAL "")
      list(APPEND faults "${top}/${rel}: folder ${top}/${folder} has no layer (add it to tests/layering/check_layering.cmake)")
      continue()
    endif()
    file(STRINGS "${SOURCE}/${top}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
      set(where "${top}/${rel} includes ${inc}")
      if(inc MATCHES "^(apps|tests|bench)/")
        list(APPEND faults "${where}: ${top}/ never includes ${CMAKE_MATCH_1}/")
      elseif(top STREQUAL "engine" AND inc MATCHES "^game/")
        list(APPEND faults "${where}: engine/ never includes game/")
      elseif(inc MATCHES "^(engine|game)/(.*)$")
        set(itop "${CMAKE_MATCH_1}")
        set(ipath "${CMAKE_MATCH_2}")
        string(TOUPPER "${itop}_LAYERS" itable)
        place(${itop} "${ipath}" ${itable} ilayer iunit ifolder)
        if(ilayer STREQUAL "")
          list(APPEND faults "${where}: folder ${itop}/${ifolder} has no layer")
        elseif(NOT itop STREQUAL top)
          # game/ reading the engine: only its lower layers
          if(ilayer GREATER GAME_READS_ENGINE_UP_TO)
            list(APPEND faults "${where}: game/ reads engine layers 0-${GAME_READS_ENGINE_UP_TO} only, not ${ifolder} (layer ${ilayer})")
          endif()
        elseif(iunit STREQUAL unit)
          # its own folder or unit
        elseif(NOT ilayer LESS layer)
          list(APPEND faults "${where}: ${top}/${folder} (layer ${layer}) may not include ${top}/${ifolder} (layer ${ilayer})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH faults count)
if(count GREATER 0)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "layering: ${count} wrong include(s) in ${checked} files:\n  ${text}")
endif()
message(STATUS "layering: ${checked} files, every include goes down the layers")
