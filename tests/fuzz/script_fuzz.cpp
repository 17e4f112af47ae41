// Fuzzes the script parser without running the lines: any bytes are checked, or refused as
// "NAME:LINE: message".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "backends/headless/driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (auto error = backends::checkScript(in, "fuzz"))
        if (error->rfind("fuzz:", 0) != 0) std::abort(); // every refusal names the line
    return 0;
}
