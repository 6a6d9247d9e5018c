# The flags the distribution builds its own packages with, every hardening feature on
# (_FORTIFY_SOURCE, the stack protector, -z relro and -z now), as dpkg-buildflags gives them:
# for the program that `make install` and the .deb lay out.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE distribution_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# Before the build type's own, so that its optimization level stands.
string(PREPEND CMAKE_CXX_FLAGS "${distribution_CPPFLAGS} ${distribution_CXXFLAGS} ")
string(PREPEND CMAKE_EXE_LINKER_FLAGS "${distribution_LDFLAGS} ")
