# The whole program instrumented for libFuzzer, with AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fatal, so the fuzzer sees it).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "MIRTAL_FUZZ needs clang (tools/fuzz configures it)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
