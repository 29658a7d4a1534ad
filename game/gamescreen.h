#pragma once

#include <cstdint>

enum GameMode : uint8_t { Solve = 0, Compose = 1 };

void GameScreen(GameMode mode);
