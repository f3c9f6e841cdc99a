# Run at build time (cmake -P): stages the demo package's files at their locations and builds the
# package with tessel-pack. The version carries a digest of the staged files, so a client whose cache
# holds an earlier demo package fetches the new manifest.
# Inputs: PACK (tessel-pack), TAGS, STAGE, OUT, LOCATIONS and SOURCES (lists joined with "|").
string(REPLACE "|" ";" locations "${LOCATIONS}")
string(REPLACE "|" ";" sources "${SOURCES}")
file(REMOVE_RECURSE "${STAGE}")
set(digests "")
foreach(location source IN ZIP_LISTS locations sources)
  get_filename_component(folder "${STAGE}/${location}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${source}" "${STAGE}/${location}")
  file(SHA256 "${source}" digest)
  string(APPEND digests "${location}=${digest};")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 12 version)
execute_process(COMMAND "${PACK}" --assets "${STAGE}" --tags "${TAGS}" --version "1.0.0-${version}" --out "${OUT}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tessel-pack could not build the demo package")
endif()
