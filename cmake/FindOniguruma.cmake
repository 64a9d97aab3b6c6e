# Finds Oniguruma, the regular-expression library, as the static library that
# scripts/oniguruma.sh builds from Debian's source package for each target in
# build/deps/oniguruma-ARCH (native, i686, x86_64), or in QUILLET_ONIGURUMA_ROOT.
# Defines Oniguruma::Oniguruma.
if(WIN32)
  set(quillet_oniguruma_arch ${CMAKE_SYSTEM_PROCESSOR})
else()
  set(quillet_oniguruma_arch native)
endif()
get_filename_component(quillet_checkout "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(QUILLET_ONIGURUMA_ROOT "${quillet_checkout}/build/deps/oniguruma-${quillet_oniguruma_arch}"
  CACHE PATH "Where the static Oniguruma is installed (include/, lib/)")

find_path(Oniguruma_INCLUDE_DIR oniguruma.h PATHS "${QUILLET_ONIGURUMA_ROOT}/include"
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(Oniguruma_LIBRARY NAMES libonig.a PATHS "${QUILLET_ONIGURUMA_ROOT}/lib"
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Oniguruma
  REQUIRED_VARS Oniguruma_LIBRARY Oniguruma_INCLUDE_DIR
  REASON_FAILURE_MESSAGE
    "run scripts/oniguruma.sh ${quillet_oniguruma_arch} (scripts/install-deps.sh does) to build it")

if(Oniguruma_FOUND AND NOT TARGET Oniguruma::Oniguruma)
  add_library(Oniguruma::Oniguruma STATIC IMPORTED)
  set_target_properties(Oniguruma::Oniguruma PROPERTIES
    IMPORTED_LOCATION "${Oniguruma_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Oniguruma_INCLUDE_DIR}"
    # Its header must not declare the functions as DLL imports on Windows.
    INTERFACE_COMPILE_DEFINITIONS ONIG_STATIC)
endif()
mark_as_advanced(Oniguruma_INCLUDE_DIR Oniguruma_LIBRARY)
