// Build step: writes english.xml from the program's tables and the owners' documents.
#include "LanguageTemplate.h"

#include <cstdio>
#include <fstream>

// Exits with 2 for wrong arguments, with 1 for a failed read, a failed write or any exception, and
// with 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BIN_FOLDER OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    try {
        TOwnerDocuments owners;
        std::string error;
        if (!ReadOwnerDocuments(argv[1], owners, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const std::string text = LanguageTemplate(owners);
        // Binary and trunc write the text byte for byte and replace any older file entirely.
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        file << text;
        // Closing before the check lets a failure of the final flush show up as well.
        file.close();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
