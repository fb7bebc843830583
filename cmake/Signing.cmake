# Authenticode signing of what we ship. TOUCH_SIGN_COMMAND signs a built file
# in place, given its path; scripts/build.sh sets it to scripts/sign.sh when
# it is given a certificate, which the command takes from the environment
# (SIGN_PFX, SIGN_PASS_FILE): the cache holds no secret.
set(TOUCH_SIGN_COMMAND "" CACHE STRING "Command that signs a built file in place, given its path (empty: nothing is signed)")
set(TOUCH_SIGN_ID "" CACHE STRING "What identifies the signing certificate and timestamp server; a change signs everything anew")

# The test trees sign with a throwaway certificate of their own, so that the
# tests install what a signed release installs.
if(TOUCH_BUILD_TESTS AND NOT TOUCH_SIGN_COMMAND)
  set(dir ${CMAKE_BINARY_DIR}/signing)
  if(NOT EXISTS ${dir}/signer.pfx)
    string(RANDOM LENGTH 24 password)
    file(WRITE ${dir}/password "${password}\n")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tests/package/make-test-certs.sh ${dir} ${dir}/password
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot make the test signing certificates in ${dir}")
    endif()
  endif()
  file(WRITE ${dir}/sign.sh.new
    "#!/bin/sh\nSIGN_PFX='${dir}/signer.pfx' SIGN_PASS_FILE='${dir}/password' SIGN_TIMESTAMP_URL= "
    "exec '${PROJECT_SOURCE_DIR}/scripts/sign.sh' \"$@\"\n")
  file(COPY_FILE ${dir}/sign.sh.new ${dir}/sign.sh ONLY_IF_DIFFERENT)
  file(CHMOD ${dir}/sign.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(TOUCH_SIGN_COMMAND ${dir}/sign.sh)
  file(SHA256 ${dir}/signer.pfx TOUCH_SIGN_ID)
endif()

# Whatever was built before a change of signing is built and signed anew.
set(TOUCH_SIGN_STAMP ${CMAKE_BINARY_DIR}/signing.stamp)
file(WRITE ${TOUCH_SIGN_STAMP}.new "${TOUCH_SIGN_COMMAND}\n${TOUCH_SIGN_ID}\n")
file(COPY_FILE ${TOUCH_SIGN_STAMP}.new ${TOUCH_SIGN_STAMP} ONLY_IF_DIFFERENT)

# touch_sign(<target>): signs the target's file after each link.
function(touch_sign target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TOUCH_SIGN_STAMP})
  if(TOUCH_SIGN_COMMAND)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${TOUCH_SIGN_COMMAND} $<TARGET_FILE:${target}> VERBATIM)
  endif()
endfunction()

# The files of the release, for scripts/build.sh: "deliverable <path>" or
# "setup <path>" per line.
function(touch_release_file kind path)
  set_property(GLOBAL APPEND PROPERTY TOUCH_RELEASE_FILES "${kind} ${path}")
endfunction()
function(touch_write_release_list)
  get_property(lines GLOBAL PROPERTY TOUCH_RELEASE_FILES)
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/release-files.txt CONTENT "${text}\n")
endfunction()
