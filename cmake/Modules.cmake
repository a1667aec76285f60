# stripwise_module(NAME DEPS a b ... EXTERNAL x y ...) builds src/NAME/*.cpp into
# the static library sw_NAME, linked with the modules it builds on and the
# outside libraries (targets) its own sources call. A folder with no sources yet becomes an interface library so that the
# dependency graph stays the same while folders fill up. A module may only name
# modules declared before it, so the graph of libraries cannot hold a cycle.
function(stripwise_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTERNAL" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  set(_deps)
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET sw_${dep})
      message(FATAL_ERROR "Module ${name} builds on ${dep}, which is not declared before it")
    endif()
    list(APPEND _deps sw_${dep})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY STRIPWISE_MODULES ${name})
  set_property(GLOBAL PROPERTY STRIPWISE_MODULE_DEPS_${name} ${ARG_DEPS})
  if(_sources)
    add_library(sw_${name} STATIC ${_sources})
    target_include_directories(sw_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(sw_${name} PUBLIC ${_deps} ${ARG_EXTERNAL})
  else()
    add_library(sw_${name} INTERFACE)
    target_include_directories(sw_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(sw_${name} INTERFACE ${_deps} ${ARG_EXTERNAL})
  endif()
endfunction()
