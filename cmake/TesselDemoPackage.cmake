# The demo package that the client's embedded servers serve is gathered from several layers: each one
# that ships a file in it calls tessel_demo_package_file() from its own CMakeLists.txt, and app/ (added
# last) stages the files and builds the package from them.
#
# tessel_demo_package_file(LOCATION SOURCE [DEPENDS target...]): ships the file SOURCE (absolute path,
# possibly produced by a target named in DEPENDS) at the asset location LOCATION ("Assets/Res/...").
function(tessel_demo_package_file location source)
  cmake_parse_arguments(D "" "" "DEPENDS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TESSEL_DEMO_PACKAGE_LOCATIONS "${location}")
  set_property(GLOBAL APPEND PROPERTY TESSEL_DEMO_PACKAGE_SOURCES "${source}")
  if(D_DEPENDS)
    set_property(GLOBAL APPEND PROPERTY TESSEL_DEMO_PACKAGE_DEPENDS ${D_DEPENDS})
  endif()
endfunction()
