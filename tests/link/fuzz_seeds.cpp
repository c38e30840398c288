// Writes the seed inputs of the ReceiveFrame fuzzer: capacity (2 bytes), failure position,
// then the bytes on the line.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/wire.h"

int main(int argc, char** argv) {
    // Exactly one argument, the folder for the seeds, is expected; anything else returns 2.
    if (argc != 2) return 2;
    using Bytes = std::vector<std::uint8_t>;
    using korvo::testsupport::EncodeFrame;
    // The capacity goes first as two little-endian bytes, then the failure byte, then the line
    // bytes. This is the layout the fuzzer reads back.
    const auto seed = [](std::uint32_t capacity, std::uint8_t failAt, const Bytes& line) {
        Bytes input{static_cast<std::uint8_t>(capacity & 0xFF),
                    static_cast<std::uint8_t>(capacity >> 8), failAt};
        input.insert(input.end(), line.begin(), line.end());
        return input;
    };
    // The first four lines repeat receive test cases. A failure byte of 0x84 makes the read at
    // stream index 4 fail, while bytes below 0x80 mean no failure. The 263 bytes of 0x10 need two
    // length bytes and are all escaped.
    const std::vector<Bytes> seeds{
        seed(6, 0, {0x55, 0xAA, 0x02, 0x00, 0x01, 0x00, 0x06, 0xF0, 0xD8}),
        seed(6, 0, {0x55, 0xAA, 0x02, 0x00, 0x01, 0x00, 0x06, 0xF0, 0xD9}),
        seed(7, 0, {0x02, 0x00, 0x10, 0x82, 0x00, 0xD5, 0xBA, 0x00, 0x00}),
        seed(9, 0, {0x02, 0x00, 0x00, 0x00, 0xDB, 0xA8}),
        seed(9, 0x84, EncodeFrame({'F', 0x00, 0x66})),
        seed(50, 0, EncodeFrame({'t', 0x24, 0x12, 0x26, 0x08, 0x15, 0x59})),
        seed(11, 0, EncodeFrame({'a', 0x1B, 0x1B, 0x1B, 0x31})),
        seed(300, 0, EncodeFrame(Bytes(263, 0x10))),
    };
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Files are named seed0, seed1 and so on; a failed write returns 1.
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(folder / ("seed" + std::to_string(i)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()),
                  static_cast<std::streamsize>(seeds[i].size()));
        if (!out) return 1;
    }
    return 0;
}
