# Compiler requirements and the flags every target of ours gets.
include(GNUInstallDirs)
# Installed headers keep the paths the code includes them by ("client/Gui/Manager.h") under
# include/veldmoor, so that the prefix's include folder gets no bare "Common" or "client".
set(VELDMOOR_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/veldmoor)

# Narrow string literals are code page 1250 bytes: the program's texts are Polish.
if(NOT VELDMOOR_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fexec-charset=CP1250")
  check_cxx_source_compiles([=[
    static_assert(sizeof("ą") == 2 && (unsigned char)"ą"[0] == 0xB9, "not cp1250");
    int main() { return 0; }
  ]=] VELDMOOR_COMPILER_HAS_CP1250)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT VELDMOOR_COMPILER_HAS_CP1250)
    message(FATAL_ERROR
      "The C++ compiler '${CMAKE_CXX_COMPILER}' cannot compile string literals to code page "
      "1250 (-fexec-charset=CP1250). Use GCC: cmake -DCMAKE_CXX_COMPILER=g++ ...")
  endif()
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP1250>)
endif()

if(VELDMOOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VELDMOOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang: cmake -DCMAKE_CXX_COMPILER=clang++ ...")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for our own targets (not for third-party code).
function(veldmoor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                         $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                         $<$<BOOL:${VELDMOOR_WERROR}>:-Werror>)
endfunction()

# A library of one layer: veldmoor_<name>, aliased Veldmoor::<Name>, includes from the root.
# Installed, it keeps its name (Veldmoor::<Name> in the exported package) and carries what a
# program that uses it must compile and link with: C++20, cp1250 narrow literals, and the
# sanitizers' runtime when the library was built with them.
function(veldmoor_library name alias)
  add_library(${name} STATIC ${ARGN})
  add_library(Veldmoor::${alias} ALIAS ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${alias})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${VELDMOOR_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  if(NOT VELDMOOR_FUZZ)
    target_compile_options(${name} INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP1250>)
  endif()
  if(VELDMOOR_SANITIZE)
    target_link_options(${name} INTERFACE -fsanitize=address,undefined)
  endif()
  veldmoor_warnings(${name})
endfunction()

# The sanitizer runtime's defaults (third-party leak suppressions from tests/lsan.supp) as a
# source fragment: generated/SanitizerDefaults.inc, included by the test support library and
# by the demo's sanitizer build, so both carry the same list.
set(VELDMOOR_LEAK_SUPPRESSIONS_FILE ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
file(READ ${VELDMOOR_LEAK_SUPPRESSIONS_FILE} VELDMOOR_LEAK_SUPPRESSIONS)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${VELDMOOR_LEAK_SUPPRESSIONS_FILE})
configure_file(${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.inc.in
               ${PROJECT_BINARY_DIR}/generated/SanitizerDefaults.inc @ONLY)
set(VELDMOOR_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
