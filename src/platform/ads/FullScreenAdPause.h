#pragma once
// Pauses the game clock and mutes the listener while a full-screen advert covers the game, and puts
// both back as they were when the last one closes.
//
// The time scale is taken at the end of the frame in which the advert opened, not at once: code that
// asks for an advert and then pauses the game itself in the same frame (pausing a race) gets its own
// pause back when the advert closes, not the running game it had a moment before. The listener is
// muted for its own reason, so volume, pause and the game's own mute are left as they are.
namespace kv::ads {

class FullScreenAdPause {
public:
    void Opened();    // main thread
    void Closed();    // main thread; restores at once when the last advert closes
    void EndFrame();  // takes the state and pauses, if an advert opened this frame

    bool pausing() const { return applied_; }

private:
    int open_ = 0;
    bool applied_ = false;
    float savedTimeScale_ = 1.0f;
};

}  // namespace kv::ads
