# Each folder of src/ includes headers of its own and of the folders its
# library's link line reaches, nothing else (src/main.cpp wires them all).
# Called by ctest with SOURCE_DIR and, per layer, reach_<layer> = the
# folders it may include, comma-separated.
cmake_minimum_required(VERSION 3.20)
set(failures "")
foreach(layer common input solvers meshmaker flow tracer laplace)
  string(REPLACE "," ";" allowed "${reach_${layer}}")
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(f IN LISTS files)
    file(STRINGS ${f} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed)
        string(APPEND failures "\n  ${f}: ${line} (${layer} reaches ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "includes across the layers:${failures}")
endif()
