#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property is reported like a crash, so that both libFuzzer and the
// replay tests stop on it and keep the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
