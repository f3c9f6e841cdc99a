# Run at build time (cmake -P): prepares the folder tessel-demo-server serves for the client built with
# the front address FRONT_PREFIX: one front document per platform below the prefix's path, naming the
# package servers of the same server, and the demo package (PACKAGE) on both of them.
# Inputs: FRONT_PREFIX (http://HOST:PORT/PATH), PACKAGE, OUT.
if(NOT FRONT_PREFIX MATCHES "^(http://[^/?#]+)(/[^?#]*)?$")
  message(FATAL_ERROR "the front address ${FRONT_PREFIX} is not an http://HOST:PORT/PATH address")
endif()
set(base "${CMAKE_MATCH_1}")
string(REGEX REPLACE "/+$" "" path "${CMAKE_MATCH_2}")
file(REMOVE_RECURSE "${OUT}")
foreach(server main fallback)
  file(MAKE_DIRECTORY "${OUT}/packages/${server}")
  file(COPY "${PACKAGE}/" DESTINATION "${OUT}/packages/${server}")
endforeach()
set(document "{\"focusVersion\":\"1.0.0\",\"cdn\":\"${base}/cdn\",\"defaultHostServer\":\"${base}/packages/main\",\"fallbackHostServer\":\"${base}/packages/fallback\"}\n")
foreach(platform Android iOS WebGL StandaloneWindows64)
  file(WRITE "${OUT}${path}/${platform}.json" "${document}")
endforeach()
