// zupack <folder> <output.pack>: packs every file under folder into a game pack.
#include "zu/misc/GamePackBuilder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zupack <folder> <output.pack>\n");
        return 2;
    }
    std::string error;
    if (!zu::BuildGamePack(argv[1], argv[2], error)) {
        std::fprintf(stderr, "zupack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
