#pragma once
// Size of the frame the renderer draws (the window's pixels, or the offscreen target), kept by
// the renderer of the current world.
namespace kv {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);  // the renderer calls this each frame
};

}  // namespace kv
