# The Windows programs as a user takes them: pixolan-VERSION-windows.zip, a folder of the two
# programs (they need no DLL beyond Windows' own), a README for Windows, the docs it links and
# the licence, as text files with Windows line ends.
set(zip_name pixolan-${PROJECT_VERSION}-windows)
set(zip ${PROJECT_BINARY_DIR}/${zip_name}.zip)
set(stage ${PROJECT_BINARY_DIR}/zip/${zip_name})
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:pixolan> $<TARGET_FILE:pixolan-gui> ${stage}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_LIST_DIR}/README-windows.md
    -DOUT=${stage}/README.txt -P ${CMAKE_CURRENT_LIST_DIR}/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/docs
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/packed.md -DOUT=${stage}/docs/packed.md
    -P ${CMAKE_CURRENT_LIST_DIR}/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/metasprites.md
    -DOUT=${stage}/docs/metasprites.md -P ${CMAKE_CURRENT_LIST_DIR}/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/sgb-border.md
    -DOUT=${stage}/docs/sgb-border.md -P ${CMAKE_CURRENT_LIST_DIR}/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE -DOUT=${stage}/LICENSE.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/crlf.cmake
  # One time for every entry, so that the same programs give the same zip.
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip
    ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip "--mtime=2026-12-24 00:00:00 UTC" ${zip_name}
  DEPENDS pixolan pixolan-gui ${CMAKE_CURRENT_LIST_DIR}/README-windows.md
    ${PROJECT_SOURCE_DIR}/docs/packed.md ${PROJECT_SOURCE_DIR}/docs/metasprites.md
    ${PROJECT_SOURCE_DIR}/docs/sgb-border.md
    ${PROJECT_SOURCE_DIR}/LICENSE
    ${CMAKE_CURRENT_LIST_DIR}/crlf.cmake
  COMMENT "Making ${zip_name}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${zip})
