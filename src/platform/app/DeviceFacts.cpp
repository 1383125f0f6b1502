/*
 * Gathers the processor count, the memory and a model name, falling back from one source of the
 * name to the next until one has text.
 */
#include "platform/app/DeviceFacts.h"

#include <SDL.h>

#include <fstream>

namespace kv {

namespace {

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    // A file that is missing or empty gives an empty string, which ModelText takes as "try the
    // next source".
    if (!in || !std::getline(in, line)) return {};
    // The device tree pads with NULs; firmware strings end with spaces.
    while (!line.empty() && (line.back() == '\0' || line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string ModelText() {
    std::string board = FirstLine("/proc/device-tree/model");
    if (!board.empty()) return board;
    std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    // With both parts they are joined by a space; with one missing the other stands alone, without
    // a stray space.
    std::string model = vendor.empty() ? product : (product.empty() ? vendor : vendor + " " + product);
    return model.empty() ? std::string(SDL_GetPlatform()) : model;
}

}  // namespace

DeviceFacts ReadDeviceFacts() {
    DeviceFacts facts;
    facts.processorCount = SDL_GetCPUCount();
    facts.systemMemoryMB = SDL_GetSystemRAM();
    facts.deviceModel = ModelText();
    return facts;
}

}  // namespace kv
