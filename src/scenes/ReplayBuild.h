#pragma once
// Builds the replay into a race scene: the recorder on the race manager's object, the replay panel
// (restart, rewind, slow and fast speeds, pause, camera, exit, progress bar) and the button that
// opens the replay once the race has ended.
class RaceManager;

void BuildReplay(RaceManager& race);
