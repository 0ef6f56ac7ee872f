// One libFuzzer target; FUZZ_ENTRY names its entry of FuzzEntries.h.
#include "FuzzEntries.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString broken = fuzz::FUZZ_ENTRY(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "property broken: %s\n", qPrintable(broken));
        // libFuzzer treats the abort as a crash and keeps the input that led to it. The message is
        // printed first because nothing runs after the abort.
        std::abort();
    }
    return 0;
}
