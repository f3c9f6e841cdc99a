// tessel-scramble IN OUT: writes IN's bytes, scrambled the way the client unscrambles a hot module, to
// OUT. A build step: the sample module goes into the demo package in this form.
#include "aot/NaltDecryptionServices.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tessel-scramble IN OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "tessel-scramble: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    try {
        auto scrambled = Aot::NaltDecryptionServices::Decrypt(bytes);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(scrambled.data()), static_cast<std::streamsize>(scrambled.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "tessel-scramble: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel-scramble: %s\n", error.what());
        return 1;
    }
    return 0;
}
