# Warnings on our own targets only (not on Qt's generated code of other projects). They are errors
# only where we ask for it (our test and CI builds: -DCONFIGVIRM_WERROR=ON in scripts/test.sh), so
# a packager's or a user's build with a newer compiler never stops on a new warning.
option(CONFIGVIRM_WERROR "Treat compiler warnings as errors" OFF)

function(configvirm_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(CONFIGVIRM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
