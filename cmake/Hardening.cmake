# Hardening of release builds (and so of the package, which is made from one) on Linux, as
# Debian's build flags give it: position-independent executables, checked string and memory
# functions (_FORTIFY_SOURCE, which needs the optimiser), a stack protector, and a relocation
# table that is read-only from the start (-z relro -z now). A debug build stays as it is, and so
# does a sanitizer build, whose run-time checks sit where the fortified functions would.
option(TARVELLE_HARDENING "Harden release builds (PIE, _FORTIFY_SOURCE, stack protector, relro/now)" ON)
string(TOUPPER "${CMAKE_BUILD_TYPE}" tarvelle_build_type)
if(TARVELLE_HARDENING AND NOT WIN32 AND NOT tarvelle_build_type STREQUAL "DEBUG"
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
