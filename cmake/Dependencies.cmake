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
      ${CMAKE_COMMAND} -E env WINEPREFIX=${VTL_WINEPREFIX} WINEDEBUG=-all
      ${PROJECT_SOURCE_DIR}/scripts/wine-run-test.sh)
endif()

# The header-only libraries below come from the host's include folder, which
# the cross compiler must never search as a whole (it would find glibc's
# headers), so the windows tree gets a folder of its own holding links to
# just these libraries' folders.
if(CMAKE_CROSSCOMPILING)
  set(VTL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${VTL_HOST_HEADERS})
endif()

# An interface target `alias` (named `target`) for /usr/include/<folder>,
# reached through that folder of links.
function(vtl_host_header_library target alias folder)
  if(NOT EXISTS ${VTL_HOST_HEADERS}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${VTL_HOST_HEADERS}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${VTL_HOST_HEADERS})
  add_library(${alias} ALIAS ${target})
endfunction()

# nlohmann/json for the console's JSON; Boost.Beast and Boost.Asio serve its
# metrics.
if(CMAKE_CROSSCOMPILING)
  vtl_host_header_library(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
  vtl_host_header_library(boost_headers Boost::headers boost)
else()
  find_package(nlohmann_json 3 REQUIRED)
  find_package(Boost 1.74 REQUIRED)
  if(VTL_SANITIZE STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # ThreadSanitizer does not model the fence Asio places after each handler
    # and GCC warns at every one; the warning is about Asio, not our code.
    target_compile_options(Boost::headers INTERFACE -Wno-tsan)
  endif()
endif()
