# GoogleTest is built from Debian's sources in both builds, so the native,
# sanitizer and MinGW trees all link a copy compiled with their own flags.
set(VTL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VTL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

if(CMAKE_CROSSCOMPILING)
  # ctest runs the test executables under Wine, in a prefix that belongs to
  # this build tree (scripts/wine-prefix.sh creates it).
  set(VTL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${VTL_WINEPREFIX} WINEDEBUG=-all wine)
endif()
