# Common settings of everything we ship.
function(touch_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra>)
endfunction()

# touch_deliverable(<target> <file name>): exact output name, static runtime,
# version resource include path, and a copy into TOUCH_DIST_DIR.
function(touch_deliverable target filename)
  get_filename_component(base ${filename} NAME_WE)
  get_filename_component(ext ${filename} EXT)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${base} PREFIX "" SUFFIX ${ext})
  touch_warnings(${target})
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -s)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/resources)
  if(TOUCH_DIST_DIR)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TOUCH_DIST_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${TOUCH_DIST_DIR}/${filename})
  endif()
endfunction()
