# The third-party libraries as imported targets zv::jpeg, zv::sodium and zv::json (nlohmann/json, header-only).
# Windows: the static libraries that scripts/third-party cross-built into a cache outside the tree.
# Native: Debian's development packages.
if(WIN32)
  set(ZV_THIRD_PARTY "/var/cache/zandrovel/third-party/mingw64" CACHE PATH "Cross-built third-party libraries")
  foreach(lib jpeg sodium)
    if(NOT EXISTS "${ZV_THIRD_PARTY}/lib/lib${lib}.a")
      message(FATAL_ERROR "${ZV_THIRD_PARTY}/lib/lib${lib}.a is missing: run scripts/setup first")
    endif()
    add_library(zv::${lib} STATIC IMPORTED GLOBAL)
    set_target_properties(zv::${lib} PROPERTIES IMPORTED_LOCATION "${ZV_THIRD_PARTY}/lib/lib${lib}.a"
                          INTERFACE_INCLUDE_DIRECTORIES "${ZV_THIRD_PARTY}/include")
  endforeach()
  set_property(TARGET zv::sodium PROPERTY INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
  # Only the JSON headers were copied there: the system's /usr/include would bring glibc's headers along.
  if(NOT EXISTS "${ZV_THIRD_PARTY}/include/nlohmann/json.hpp")
    message(FATAL_ERROR "${ZV_THIRD_PARTY}/include/nlohmann/json.hpp is missing: run scripts/setup first")
  endif()
  add_library(zv::json INTERFACE IMPORTED GLOBAL)
  set_target_properties(zv::json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ZV_THIRD_PARTY}/include")
else()
  find_package(JPEG REQUIRED)
  add_library(zv::jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(zv::jpeg INTERFACE JPEG::JPEG)
  find_library(ZV_SODIUM_LIBRARY sodium REQUIRED)
  find_path(ZV_SODIUM_INCLUDE sodium.h REQUIRED)
  add_library(zv::sodium UNKNOWN IMPORTED GLOBAL)
  set_target_properties(zv::sodium PROPERTIES IMPORTED_LOCATION "${ZV_SODIUM_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${ZV_SODIUM_INCLUDE}")
  find_package(nlohmann_json 3 REQUIRED)
  add_library(zv::json INTERFACE IMPORTED GLOBAL)
  target_link_libraries(zv::json INTERFACE nlohmann_json::nlohmann_json)
endif()
