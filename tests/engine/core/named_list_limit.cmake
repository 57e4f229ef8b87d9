# The longest list AERO_NAMED takes compiles and keeps every name; one name more stops the build
# with a message that says why, instead of leaving names out.
#
#   cmake -DCXX=<compiler> -DSOURCE=<repo> -DWORK=<scratch folder> -P named_list_limit.cmake

file(STRINGS ${SOURCE}/engine/core/NamedMembers.h steps REGEX "^#define AERO_NAMED_[0-9]+\\(")
list(LENGTH steps limit)
if(limit LESS 2)
  message(FATAL_ERROR "no numbered AERO_NAMED steps found in engine/core/NamedMembers.h")
endif()
file(MAKE_DIRECTORY ${WORK})

# Compiles a list of `count` names; sets `rc` and `out`.
function(compile_list count)
  set(members "")
  set(names "")
  foreach(i RANGE 1 ${count})
    string(APPEND members " int m${i};")
    string(APPEND names ", m${i}")
  endforeach()
  set(file ${WORK}/list${count}.cpp)
  file(WRITE ${file} "#include \"engine/core/NamedMembers.h\"
struct S {${members} };
template <class... P>
constexpr int count(P...) { return sizeof...(P); }
static_assert(count(AERO_NAMED(S${names})) == ${count}, \"a name was left out\");
")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE} ${file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(rc ${result} PARENT_SCOPE)
  set(out "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

compile_list(${limit})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a list of ${limit} names does not compile:\n${out}")
endif()
math(EXPR over "${limit} + 1")
compile_list(${over})
if(rc EQUAL 0)
  message(FATAL_ERROR "a list of ${over} names compiles")
endif()
if(NOT out MATCHES "AERO_NAMED takes at most ${limit} names")
  message(FATAL_ERROR "a list of ${over} names fails without saying why:\n${out}")
endif()
message(STATUS "${limit} names compile; ${over} stop the build with the limit's message")
