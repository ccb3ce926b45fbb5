#pragma once
// Firmware files for download tests, made and read back with objcopy (binutils): a .qmf is
// objcopy's Intel HEX behind the header line; the simulator's firmware dump is Intel HEX.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

inline std::string ReadFileBytes(const std::string& APath) {
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that look like nothing in particular, the same for the same seed.
inline std::vector<uint8_t> RandomImage(size_t ASize, unsigned ASeed) {
    std::vector<uint8_t> image(ASize);
    std::mt19937 random(ASeed);
    for (auto& b : image)
        b = static_cast<uint8_t>(random());
    return image;
}

// AFolder/fw.qmf holding AImage at AAddress; empty when objcopy failed.
inline std::string MakeQmf(const std::string& AFolder, const std::vector<uint8_t>& AImage,
                           uint32_t AAddress) {
    const std::string bin = AFolder + "/fw.bin", hex = AFolder + "/fw.hex", qmf = AFolder + "/fw.qmf";
    std::ofstream(bin, std::ios::binary)
        .write(reinterpret_cast<const char*>(AImage.data()), static_cast<std::streamsize>(AImage.size()));
    const std::string command =
        "objcopy -I binary -O ihex --change-addresses " + std::to_string(AAddress) + " " + bin + " " + hex;
    if (std::system(command.c_str()) != 0)
        return {};
    std::ofstream(qmf, std::ios::binary) << ";QMF code=FNO version=1.2\n" << ReadFileBytes(hex);
    return qmf;
}

// The data of an Intel HEX file from its lowest address on; empty when objcopy failed.
inline std::vector<uint8_t> HexFileData(const std::string& AFolder, const std::string& AHexPath) {
    const std::string bin = AFolder + "/back.bin";
    if (std::system(("objcopy -I ihex -O binary " + AHexPath + " " + bin).c_str()) != 0)
        return {};
    const std::string bytes = ReadFileBytes(bin);
    return {bytes.begin(), bytes.end()};
}
