# Finds Oniguruma, the regular-expression library: Debian's libonig-dev for native
# builds; for the Windows builds the static library scripts/oniguruma-windows.sh makes,
# in QUILLET_ONIGURUMA_ROOT. Defines Oniguruma::Oniguruma.
set(QUILLET_ONIGURUMA_ROOT "" CACHE PATH "Where Oniguruma is installed (include/, lib/)")

if(QUILLET_ONIGURUMA_ROOT)
  find_path(Oniguruma_INCLUDE_DIR oniguruma.h PATHS "${QUILLET_ONIGURUMA_ROOT}/include"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(Oniguruma_LIBRARY NAMES libonig.a onig PATHS "${QUILLET_ONIGURUMA_ROOT}/lib"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
  find_path(Oniguruma_INCLUDE_DIR oniguruma.h)
  find_library(Oniguruma_LIBRARY NAMES onig)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Oniguruma REQUIRED_VARS Oniguruma_LIBRARY Oniguruma_INCLUDE_DIR)

if(Oniguruma_FOUND AND NOT TARGET Oniguruma::Oniguruma)
  add_library(Oniguruma::Oniguruma UNKNOWN IMPORTED)
  set_target_properties(Oniguruma::Oniguruma PROPERTIES
    IMPORTED_LOCATION "${Oniguruma_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Oniguruma_INCLUDE_DIR}")
  if(WIN32)
    # Linked statically: its header must not declare the functions as DLL imports.
    set_property(TARGET Oniguruma::Oniguruma PROPERTY INTERFACE_COMPILE_DEFINITIONS ONIG_STATIC)
  endif()
endif()
mark_as_advanced(Oniguruma_INCLUDE_DIR Oniguruma_LIBRARY)
