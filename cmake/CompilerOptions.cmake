# Flags shared by every target of the project, carried by an interface library
# so that third-party code (GoogleTest) keeps its own.
add_library(vtl_options INTERFACE)
target_compile_options(vtl_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual)
if(VTL_WERROR)
  target_compile_options(vtl_options INTERFACE -Werror)
endif()

if(WIN32)
  # One self-contained .exe: no MinGW runtime DLLs beside it.
  target_link_options(vtl_options INTERFACE -static -static-libgcc -static-libstdc++)
  target_compile_definitions(vtl_options INTERFACE _WIN32_WINNT=0x0A00 WINVER=0x0A00)
endif()

if(VTL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VTL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VTL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VTL_SANITIZE must be empty, 'address' or 'thread'")
endif()
