# Hot modules are signed (Ed25519, detached, PEM keys). The client checks every module against the
# public key built into it: TESSEL_MODULE_PUBLIC_KEY, as PEM text. Left empty, the build makes a
# throw-away demo key pair in its own folder (build/.../demo-keys, never in the source tree, never
# shipped) and uses it for the demo package and the tests; a real build sets the public key of the
# release key, whose private half stays with whoever signs the release packages.
set(TESSEL_MODULE_PUBLIC_KEY "" CACHE STRING
    "PEM text of the Ed25519 public key that hot modules must be signed with (empty: the build's demo key)")

find_program(TESSEL_OPENSSL openssl REQUIRED)

# tessel_generate_key(PRIVATE_PEM PUBLIC_PEM ALGORITHM): a key pair made once, kept across configures.
function(tessel_generate_key private public algorithm)
  if(NOT EXISTS ${private})
    get_filename_component(dir ${private} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    execute_process(COMMAND ${TESSEL_OPENSSL} genpkey -algorithm ${algorithm} -out ${private}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "could not make the key ${private}: ${err}")
    endif()
    file(CHMOD ${private} PERMISSIONS OWNER_READ OWNER_WRITE)
  endif()
  if(NOT EXISTS ${public} OR ${private} IS_NEWER_THAN ${public})
    execute_process(COMMAND ${TESSEL_OPENSSL} pkey -in ${private} -pubout -out ${public}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "could not write the public key ${public}: ${err}")
    endif()
  endif()
endfunction()

set(TESSEL_DEMO_KEY_DIR ${CMAKE_BINARY_DIR}/demo-keys)
set(TESSEL_DEMO_SIGN_KEY ${TESSEL_DEMO_KEY_DIR}/module-signing.pem)
set(TESSEL_DEMO_PUBLIC_KEY ${TESSEL_DEMO_KEY_DIR}/module-signing.pub.pem)
tessel_generate_key(${TESSEL_DEMO_SIGN_KEY} ${TESSEL_DEMO_PUBLIC_KEY} ed25519)
# A second signer for the tests: its signatures must not pass for the client's key.
set(TESSEL_FOREIGN_SIGN_KEY ${TESSEL_DEMO_KEY_DIR}/foreign.pem)
set(TESSEL_FOREIGN_PUBLIC_KEY ${TESSEL_DEMO_KEY_DIR}/foreign.pub.pem)
tessel_generate_key(${TESSEL_FOREIGN_SIGN_KEY} ${TESSEL_FOREIGN_PUBLIC_KEY} ed25519)

if(TESSEL_MODULE_PUBLIC_KEY STREQUAL "")
  file(READ ${TESSEL_DEMO_PUBLIC_KEY} TESSEL_MODULE_PUBLIC_KEY_PEM)
else()
  set(TESSEL_MODULE_PUBLIC_KEY_PEM "${TESSEL_MODULE_PUBLIC_KEY}")
endif()
