# Common settings of everything we ship.
function(touch_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra>)
  touch_use_pch(${target} touch_pch)
endfunction()

# Every source parses <windows.h> and much of the standard library, which costs
# more than most of our files themselves: one precompiled header, built once and
# reused by every target compiled with the same options.
function(touch_pch_target name)
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra>)
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

function(touch_use_pch target pch)
  if(TOUCH_TEST_CODE AND pch STREQUAL touch_pch)
    # Test code (tests/CMakeLists.txt): decided once its libraries are known.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${TOUCH_TEST_CODE}]] CALL touch_test_code_pch [[${target}]])")
    return()
  endif()
  if(NOT TOUCH_PRECOMPILED_HEADERS OR NOT TARGET ${pch} OR target STREQUAL pch)
    return()
  endif()
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT reused)
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# touch_deliverable(<target> <file name>): exact output name, static runtime,
# version resource include path, its signature when the build signs, and a
# copy into TOUCH_DIST_DIR.
function(touch_deliverable target filename)
  get_filename_component(base ${filename} NAME_WE)
  get_filename_component(ext ${filename} EXT)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${base} PREFIX "" SUFFIX ${ext})
  touch_warnings(${target})
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -s)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/resources)
  touch_sign(${target})
  touch_release_file(deliverable $<TARGET_FILE:${target}>)
  if(TOUCH_DIST_DIR)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TOUCH_DIST_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${TOUCH_DIST_DIR}/${filename})
  endif()
endfunction()
