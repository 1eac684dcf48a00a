# SUITE_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer over everything built here,
# stopping at the first report so that no fault scrolls by in a passing run.
# SUITE_FUZZ: the libFuzzer targets of fuzz/ (clang only); the libraries get the fuzzer's
# coverage instrumentation so that it can steer by them.
option(SUITE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SUITE_FUZZ "Build the fuzz targets (clang only)" OFF)

if(SUITE_SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
  add_compile_definitions(SUITE_SANITIZE)
endif()

if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
