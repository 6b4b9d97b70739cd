/*
 * Sets which part of each payload zone counts as valid, through validstart and validend. The frame
 * walk calls the stream's own blanker for a good frame and blank_all for one that is lost, cut
 * short or fails validation, so a blanker has to reopen the zones that blank_all closed.
 */
#include "core/StreamCore.h"

int32_t blank_nothing(mark5_stream* ms) {
  if (!ms) return -1;
  ms->blankzoneshift = 30;
  ms->validstart[0] = 0;
  ms->validend[0] = MK5_VALID_TO_END;
  return 0;
}

int32_t blank_vdif(mark5_stream* ms) {
  if (!ms) return -1;
  ms->validend[0] = MK5_VALID_TO_END;
  return ms->payloadsize / 8;
}

int32_t blank_mark5b(mark5_stream* ms) {
  if (!ms) return -1;
  ms->blankzoneshift = 15;
  int32_t n = ms->payloadsize / 8;
  if (n > 0) {
    int32_t last = (n - 1) / 4096;
    if (last >= MK5_ZONES) last = MK5_ZONES - 1;
    for (int32_t z = 0; z <= last; ++z) {
      ms->validstart[z] = 0;
      ms->validend[z] = MK5_VALID_TO_END;
    }
  }
  return 0;
}

// The first 160 bit-times of a Mark4 frame are its header.
int32_t blank_mark4(mark5_stream* ms) {
  if (!ms) return -1;
  ms->blankzoneshift = 15;
  int32_t t = ms->framesize / 20000;
  int32_t n = ms->payloadsize / 8;
  if (n <= 0) return 0;
  int32_t counter = 20 * t + 4096;
  for (int32_t z = 0; z < MK5_ZONES; ++z) {
    ms->validstart[z] = 0;
    ms->validend[z] = MK5_VALID_TO_END;
    if (counter >= n) break;
    counter += 4096;
  }
  // With a framesize of 80000, t is 4, so zone 0 starts at 640 and 640 is returned. Below 20000 t
  // is 0 and nothing is cut off.
  if (160 * t > ms->validstart[0]) {
    int32_t d = 160 * t - ms->validstart[0];
    ms->validstart[0] = 160 * t;
    return d;
  }
  return 0;
}

int32_t blank_all(mark5_stream* ms) {
  if (!ms) return -1;
  for (int z = 0; z < MK5_ZONES; ++z) ms->validstart[z] = ms->validend[z] = 0;
  return 0;
}
