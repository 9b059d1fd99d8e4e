# -DCONFIGVIRM_FUZZ=ON (with clang) builds the libFuzzer targets of fuzz/ (scripts/fuzz.sh). All
# of our code gets the fuzzer's coverage and AddressSanitizer + UndefinedBehaviorSanitizer; Qt
# is the system's, built without them, which the sanitizers tolerate. Build the target
# configvirm_fuzzers only: the rest of the tree is not meant to be built this way.
option(CONFIGVIRM_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(CONFIGVIRM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CONFIGVIRM_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
