// Animated GIF files for tests of the animation control: frames of at most four colours in all, written with
// clear codes often enough that every code keeps three bits.
#pragma once
#include <QImage>

#include <vector>

namespace plat::test {

// Writes the frames (same size) with delayCs hundredths of a second each; false when they cannot be written
// (no frames, sizes differ, more than four colours, file not writable).
bool WriteGif(const char* path, const std::vector<QImage>& frames, int delayCs);

}  // namespace plat::test
