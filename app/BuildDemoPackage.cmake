# Run at build time (cmake -P): stages the demo package's files at their locations and builds the
# package with tessel-pack. The version carries a digest of the staged files, so a client whose cache
# holds an earlier demo package fetches the new manifest.
# The hot module is signed with SIGN_KEY (the build's demo key); the key is part of the digest, so a
# package signed with a new key gets a new version too.
# Inputs: PACK (tessel-pack), TAGS, STAGE, OUT, SIGN_KEY, SIGN (a glob), LOCATIONS and SOURCES (lists
# joined with "|").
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
file(SHA256 "${SIGN_KEY}" key_digest)
string(APPEND digests "key=${key_digest};")
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 12 version)
execute_process(COMMAND "${PACK}" --assets "${STAGE}" --tags "${TAGS}" --version "1.0.0-${version}" --out "${OUT}"
                        --sign-key "${SIGN_KEY}" --sign "${SIGN}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tessel-pack could not build the demo package")
endif()
