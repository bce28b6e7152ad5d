// The set-up every reader harness shares, run once before the first input: linked into each
// harness, the libFuzzer ones and the test build's replays alike.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzWorld(argc, argv);
    return 0;
}
