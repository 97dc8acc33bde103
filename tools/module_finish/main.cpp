// module_finish MODULE.gau: finishes a linked gauge module in place.

#include <fstream>
#include <iostream>
#include <iterator>

#include "module_finish.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: module_finish MODULE.gau\n";
        return 2;
    }
    const char* path = argv[1];
    try {
        std::vector<uint8_t> file;
        {
            // Closed at the end of this block, before the same path is opened for writing.
            std::ifstream in(path, std::ios::binary);
            if (!in) throw ModuleFinishError("cannot be opened");
            file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        finish_module(file);
        // Opening truncates the module, so it waits until finish_module has returned; a refused
        // module keeps its bytes on disk.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // Flushing brings out buffered write errors here; a failed open is caught here too.
        if (!out.flush()) throw ModuleFinishError("cannot be written");
    } catch (const ModuleFinishError& error) {
        std::cerr << "module_finish: " << path << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
