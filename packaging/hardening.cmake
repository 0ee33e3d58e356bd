# Debian's hardening flags, the ones dpkg-buildflags gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all
# (dpkg 1.22 on amd64; Debian 12's dpkg still leaves out the stack clash probes): libc calls checked
# against the sizes the compiler knows (_FORTIFY_SOURCE), stack protector for functions with local
# arrays, stack clash probes, position-independent programs, read-only relocations with immediate
# binding. Every optimised build gets them: the Debian package's (scripts/package.sh, which adds
# dpkg-buildflags' own set on top) and scripts/setup.sh's RelWithDebInfo build (README,
# "Installing"). Control-flow protection (-fcf-protection) is left out: Debian 12's C library
# start files carry no IBT/SHSTK mark, so the linker drops the mark of the whole program anyway.
#
# Sanitizer and fuzzing builds go without by default: fortified calls (__memcpy_chk, ...) pass by
# the sanitizers' interceptors.
set(orvanta_hardening_default ON)
if(ORVANTA_FUZZ OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  set(orvanta_hardening_default OFF)
endif()
option(ORVANTA_HARDENING "Build with Debian's hardening flags (fortify, stack protector, stack clash, PIE, relro, now)"
  ${orvanta_hardening_default})

if(ORVANTA_HARDENING)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  # _FORTIFY_SOURCE needs the optimiser (glibc warns in a Debug build); a level the compiler flags
  # already set (dpkg-buildflags' CPPFLAGS in the package build) is kept.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
