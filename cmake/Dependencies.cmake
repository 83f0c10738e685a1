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

# nlohmann/json is header-only. The cross compiler must never search the
# host's include folder as a whole (it would find glibc's headers), so the
# windows tree gets a folder of its own holding a link to just this library.
if(CMAKE_CROSSCOMPILING)
  set(VTL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${VTL_HOST_HEADERS})
  if(NOT EXISTS ${VTL_HOST_HEADERS}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${VTL_HOST_HEADERS}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE ${VTL_HOST_HEADERS})
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
else()
  find_package(nlohmann_json 3 REQUIRED)
endif()

# Boost.Beast and Boost.Asio, header-only, serve vantrel-cli's metrics. The
# windows tree reaches them through the same folder of links as above.
if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS ${VTL_HOST_HEADERS}/boost)
    file(CREATE_LINK /usr/include/boost ${VTL_HOST_HEADERS}/boost SYMBOLIC)
  endif()
  add_library(boost_headers INTERFACE)
  target_include_directories(boost_headers SYSTEM INTERFACE ${VTL_HOST_HEADERS})
  add_library(Boost::headers ALIAS boost_headers)
else()
  find_package(Boost 1.74 REQUIRED)
endif()
