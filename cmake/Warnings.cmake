# Warnings as errors on our own targets only (not on Qt's generated code of other projects).
function(configvirm_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
endfunction()
