// The vector paths of sweep_batch, one per instruction set, each in its own
// source compiled for that set. Only the dispatch in batch_sweep.cpp calls
// them, and only when the processor runs the set.
#pragma once

#include <cstdint>

void sse2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *value);
void avx2_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *value);
void avx512_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *value);
